// The writer of every message the launcher says. It owns what its lines
// need: the program name and product variant of the identity label, the
// memory of the option warnings, and the Qt objects of the translation
// lookup, which it creates on the first message only, so that a run that
// says nothing never pays for them. Texts are translated when written; %1
// and %2 take 8-bit arguments in the local encoding, and lines are written in
// the local 8-bit encoding.
#pragma once

#include "base/status.h"
#include "messages/catalogs.h"
#include "messages/texts.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <cstdio>
#include <optional>

// Writes text in the local 8-bit encoding to a stream. The launcher's writer
// is the platform's (a Windows console gets the characters); by default the
// bytes are written as they are.
using TextSink = void (*)(std::FILE* stream, const char* text);

void writeBytes(std::FILE* stream, const char* text);

class MessageWriter {
public:
    // catalogs: where the catalogs lie (checked beforehand); an empty source
    // loads none. The catalog directory and the program name are borrowed:
    // they must outlive the writer.
    MessageWriter(CatalogSource catalogs, const char* programName, int productVariant, TextSink sink = writeBytes);
    ~MessageWriter();
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    // Translation of the product variant's short product name.
    QString identityLabel();

    // The translated message in the local 8-bit encoding with %1 and %2
    // replaced by the arguments' own bytes (a path need not be valid text in
    // that encoding), in one pass, so that an argument that itself holds "%2"
    // is never substituted again.
    QByteArray formatMessage(const MessageText& message, const char* arg1 = nullptr, const char* arg2 = nullptr);

    // "<label> <program> - <message>"; the message brings its own line feed.
    void identityLine(std::FILE* stream, const MessageText& message, const char* arg1 = nullptr,
                      const char* arg2 = nullptr);

    // "<label> <program> - <message>\n".
    void versionIdentityLine(std::FILE* stream, const MessageText& message);

    // "<label> <program> - <ERROR:> <status message>\n"; the message of
    // Status::SystemError is the system's text for systemError.
    void errorLine(std::FILE* stream, Status status, int systemError = 0);

    // The translated text alone, every byte as it is; %1 takes arg1's own
    // bytes.
    void bareText(std::FILE* stream, const MessageText& message, const char* arg1 = nullptr);

    // The ambiguity warning on standard error: the full line the first time
    // in the run, the continuation line naming option every later time.
    void ambiguousOption(const char* argument, const char* option);

private:
    QString translate(const char* context, const char* source, const char* comment);
    void writeLabelledLine(std::FILE* stream, const QByteArray& message, const char* end);

    CatalogSource catalogs_;
    TextSink sink_;
    const char* programName_; // borrowed, as the catalog directory is
    int productVariant_;
    bool ambiguityReported_ = false;

    // Qt may take its own options out of the vector it is given, in place:
    // it gets a private one, so that the launcher's arguments never change.
    bool catalogsLoaded_ = false;
    char applicationName_[13] = "perllauncher";
    char* applicationArgv_[2] = {applicationName_, nullptr};
    int applicationArgc_ = 1;
    std::optional<QCoreApplication> application_;
    std::optional<Catalog> launcherCatalog_;
    std::optional<Catalog> identityCatalog_;
};
