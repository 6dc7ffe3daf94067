#include "engine/PageLoader.h"

void PageLoader::takeSettings(const PageLoader& other)
{
    m_stepMs = other.m_stepMs;
    m_steps = other.m_steps;
    m_lateLimitMs = other.m_lateLimitMs;
    m_userAgent = other.m_userAgent;
}

void NoWindowPageLoader::load(const QUrl&)
{
    Loaded none;
    none.end = Loaded::End::NoWindow;
    emit loaded(none);
}
