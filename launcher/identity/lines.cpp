/*
 * Builds and writes the launcher's identity lines. Every text goes through translateText, which
 * may first run a deferred catalog loader. formatMessage fills %1 and %2, and writeLabelledLine
 * prefixes the translated product label and the program name.
 */
#include "launcher/identity/lines.h"

#include "launcher/identity/bases.h"
#include "launcher/identity/catalogs.h"
#include "launcher/identity/status.h"
#include "launcher/state.h"

namespace {

const char* programNameOrEmpty()
{
    // A null program name prints as nothing, so the line keeps its shape.
    return launcherState.programName ? launcherState.programName : "";
}

void writeLabelledLine(std::FILE* stream, const QString& message, const char* end)
{
    // The output is label, space, program name, " - ", message, then end, all in the locale's
    // encoding.
    std::fprintf(stream, "%s %s - %s%s", identityLabel().toLocal8Bit().constData(), programNameOrEmpty(),
                 message.toLocal8Bit().constData(), end);
}

} // namespace

QString identityLabel()
{
    // productVariant indexes the short-name table unchecked, so it must be 0, 1 or 2.
    return translateText("ZEVOIdent", shortProductName(launcherState.productVariant), "");
}

QString formatMessage(const MessageText& message, const char* arg1, const char* arg2)
{
    QString text = translateText(message.context, message.text.source, message.text.comment);
    // With no arguments the text is returned as is, so a literal %1 survives.
    if (!arg1 && !arg2)
        return text;
    const QString args[2] = {QString::fromLocal8Bit(arg1 ? arg1 : ""), QString::fromLocal8Bit(arg2 ? arg2 : "")};
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size()) {
            QChar digit = text.at(i + 1);
            // Only a marker whose argument was given is replaced. For example, "copy %1 to %2"
            // with only arg1 "a" gives "copy a to %2". A trailing % or %3 stays as it is.
            if ((digit == QLatin1Char('1') && arg1) || (digit == QLatin1Char('2') && arg2)) {
                // Subtracting '1' maps digit 1 to index 0 and digit 2 to index 1.
                result += args[digit.unicode() - '1'];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

void writeIdentityLine(std::FILE* stream, const MessageText& message, const char* arg1, const char* arg2)
{
    // No end is passed, so the line is left without a newline.
    writeLabelledLine(stream, formatMessage(message, arg1, arg2), "");
}

void writeVersionIdentityLine(std::FILE* stream, const MessageText& message)
{
    writeLabelledLine(stream, formatMessage(message), "\n");
}

void writeErrorLine(std::FILE* stream, int status)
{
    QString text = formatMessage(msgErrorPrefix) + QLatin1Char(' ') +
                   translateText("Message", statusMessage(status), "");
    writeLabelledLine(stream, text, "\n");
}

void writeBareText(std::FILE* stream, const MessageText& message, const char* arg1)
{
    // The argument goes in as its own bytes: a path need not be valid text
    // in the locale's encoding.
    QByteArray text = translateText(message.context, message.text.source, message.text.comment).toLocal8Bit();
    // Every %1 is replaced, and no newline is added.
    if (arg1)
        text.replace(QByteArrayLiteral("%1"), QByteArray(arg1));
    std::fputs(text.constData(), stream);
}
