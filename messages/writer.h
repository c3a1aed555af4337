// The writer of every message the launcher says. It owns what its lines
// need: the program name and product of the identity label, the
// memory of the option warnings, and the translations, which it asks of the
// catalog helper on the first message only, so that a run that says nothing
// never starts it. %1 and %2 take 8-bit arguments in the local encoding, and
// lines are written in the local 8-bit encoding.
#pragma once

#include "base/status.h"
#include "messages/catalogs.h"
#include "messages/products.h"
#include "messages/texts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

// Writes text in the local 8-bit encoding to a stream. The launcher's writer
// is the platform's (a Windows console gets the characters); by default the
// bytes are written as they are. False when not all of it was written.
using TextSink = bool (*)(std::FILE* stream, const char* text);

bool writeBytes(std::FILE* stream, const char* text);

// A line put together before it is written, so that it reaches the stream in
// one piece. Long lines grow on the heap; when memory runs out, what the line
// holds so far is written and it goes on from empty: the bytes stay the same.
class LineBuffer {
public:
    LineBuffer(std::FILE* stream, TextSink sink) : stream_(stream), sink_(sink) {}
    ~LineBuffer();
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    void add(const char* text, std::size_t length);
    void add(const char* text);
    // Writes what the line holds and empties it.
    void flush();

private:
    std::FILE* stream_;
    TextSink sink_;
    char local_[512];
    char* data_ = local_;
    std::size_t size_ = 0;
    std::size_t capacity_ = sizeof local_;
};

class MessageWriter {
public:
    // catalogs: where the catalogs and their helper lie (checked
    // beforehand); an empty source translates nothing. The paths and the
    // program name are borrowed: they must outlive the writer.
    MessageWriter(CatalogSource catalogs, const char* programName, Product product, TextSink sink = writeBytes);
    MessageWriter(const MessageWriter&) = delete;
    MessageWriter& operator=(const MessageWriter&) = delete;

    // Translation of the product's short product name.
    const char* identityLabel();

    // "<label> <program> - <message>"; the message brings its own line feed.
    void identityLine(std::FILE* stream, const MessageText& message, const char* arg1 = nullptr,
                      const char* arg2 = nullptr);

    // "<label> <program> - <message>\n".
    void versionIdentityLine(std::FILE* stream, const MessageText& message);

    // "<label> <program> - <ERROR:> <status message>\n"; the message of
    // Status::SystemError is the system's text for systemError, in the
    // user's language where the system has it.
    void errorLine(std::FILE* stream, Status status, SystemError systemError = {});

    // Untranslated text, every byte as it is, the parts written in one piece.
    void untranslatedText(std::FILE* stream, std::initializer_list<const char*> parts);

    // The items, each followed by one space, then a line feed.
    void itemsLine(std::FILE* stream, const char* const* items, std::int32_t count);

    // The system's text for error and a line feed; nothing when the text
    // cannot be had.
    void systemErrorLine(std::FILE* stream, SystemError error);

    // The translated text alone, every byte as it is; %1 takes arg1's own
    // bytes.
    void translatedText(std::FILE* stream, const MessageText& message, const char* arg1 = nullptr);

    // The ambiguity warning on standard error: the full line the first time
    // in the run, the continuation line naming option every later time.
    void ambiguousOption(const char* argument, const char* option);

private:
    const char* translate(const char* context, const char* source, const char* comment);
    // The translated message with %1 and %2 replaced by the arguments' own
    // bytes (a path need not be valid text in the local encoding), in one
    // pass, so that an argument that itself holds "%2" is never substituted
    // again.
    void addMessage(LineBuffer& line, const MessageText& message, const char* arg1 = nullptr,
                    const char* arg2 = nullptr);
    void addLabel(LineBuffer& line);

    CatalogTranslations catalogs_;
    TextSink sink_;
    const char* programName_; // borrowed, as the catalog paths are
    Product product_;
    bool ambiguityReported_ = false;
    bool localeAdopted_ = false;
};
