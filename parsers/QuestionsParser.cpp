#include "parsers/Parsers.h"

namespace parsers {
QString questionAsin(const QString&) { return {}; }
IncrementalParse<AS_QUESTION_ITEM> parseQuestions(const QByteArray&, const ParseContext&, const IncrementalInput&) { return {}; }
} // namespace parsers
