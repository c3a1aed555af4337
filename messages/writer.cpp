#include "messages/writer.h"

#include "messages/catalogs.h"
#include "messages/products.h"
#include "messages/status_text.h"

#include <cstring>

void writeBytes(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
}

MessageWriter::MessageWriter(CatalogSource catalogs, const char* programName, int productVariant, TextSink sink)
    : catalogs_(std::move(catalogs)), sink_(sink), programName_(programName ? programName : ""),
      productVariant_(productVariant)
{
}

MessageWriter::~MessageWriter()
{
    // The translators and then the application go in reverse order of creation.
    identityCatalog_.reset();
    launcherCatalog_.reset();
    application_.reset();
}

QString MessageWriter::translate(const char* context, const char* source, const char* comment)
{
    if (!catalogsLoaded_) {
        catalogsLoaded_ = true;
        // A process that already has an application object (a test) keeps it.
        if (!QCoreApplication::instance())
            application_.emplace(applicationArgc_, applicationArgv_);
        launcherCatalog_.emplace();
        identityCatalog_.emplace();
        loadMessageCatalogs(catalogs_, QCoreApplication::instance(), &*launcherCatalog_, &*identityCatalog_);
    }
    return QCoreApplication::translate(context, source, comment);
}

QString MessageWriter::identityLabel()
{
    return translate("ZEVOIdent", shortProductName(productVariant_), "");
}

QByteArray MessageWriter::formatMessage(const MessageText& message, const char* arg1, const char* arg2)
{
    QByteArray text = translate(message.context, message.text.source, message.text.comment).toLocal8Bit();
    if (!arg1 && !arg2)
        return text;
    QByteArray result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = text.at(i);
        if (c == '%' && i + 1 < text.size()) {
            char digit = text.at(i + 1);
            const char* argument = digit == '1' ? arg1 : digit == '2' ? arg2 : nullptr;
            if (argument) {
                result += argument;
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

void MessageWriter::writeLabelledLine(std::FILE* stream, const QByteArray& message, const char* end)
{
    QByteArray line = identityLabel().toLocal8Bit() + ' ' + programName_ + " - " + message + end;
    sink_(stream, line.constData());
}

void MessageWriter::identityLine(std::FILE* stream, const MessageText& message, const char* arg1, const char* arg2)
{
    writeLabelledLine(stream, formatMessage(message, arg1, arg2), "");
}

void MessageWriter::versionIdentityLine(std::FILE* stream, const MessageText& message)
{
    writeLabelledLine(stream, formatMessage(message), "\n");
}

void MessageWriter::errorLine(std::FILE* stream, Status status, int systemError)
{
    const char* message = status == Status::SystemError ? std::strerror(systemError) : statusMessage(status);
    QByteArray text = formatMessage(msgErrorPrefix) + ' ' + translate("Message", message, "").toLocal8Bit();
    writeLabelledLine(stream, text, "\n");
}

void MessageWriter::bareText(std::FILE* stream, const MessageText& message, const char* arg1)
{
    sink_(stream, formatMessage(message, arg1).constData());
}

void MessageWriter::ambiguousOption(const char* argument, const char* option)
{
    if (!ambiguityReported_)
        identityLine(stderr, msgAmbiguousOption, argument, option);
    else
        bareText(stderr, msgAmbiguousContinuation, option);
    ambiguityReported_ = true;
}
