#include "engine/PageLoader.h"

void PageLoader::takeSettings(const PageLoader& other)
{
    m_stepMs = other.m_stepMs;
    m_steps = other.m_steps;
    m_lateLimitMs = other.m_lateLimitMs;
    m_deadlineMs = other.m_deadlineMs;
    m_userAgent = other.m_userAgent;
    m_headers = other.m_headers;
}

void NoWindowPageLoader::load(const QUrl&)
{
    Loaded none;
    none.end = Loaded::End::NoWindow;
    emit loaded(none);
}
