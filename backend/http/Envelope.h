#pragma once

// The envelope of every answer: {"data": ..., "success": true, "error": null} or
// {"data": null, "success": false, "error": {"code", "developerMsg", "userMsg"}}. The record is the one
// the client reads (ResponseEnvelope), so both sides spell it the same.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backend/rules/ApiError.h"
#include "game/profile/records/ResponseEnvelope.h"

namespace backend::http {

class Envelope {
  public:
    // The success envelope around the payload's JSON text. The text around it is the record's own
    // (written once, with a null payload), so the envelope keeps one definition while the payload is
    // spliced in without being parsed again.
    static std::string Success(std::string_view dataText) {
        // A plain static object, not a static structured binding: GCC 12 at -O3 gives the translation
        // units that inline this one guard but separate storage for a binding's hidden object.
        static const Frame frame = SuccessFrame();
        std::string text;
        text.reserve(frame.prefix.size() + dataText.size() + frame.suffix.size());
        text.append(frame.prefix).append(dataText).append(frame.suffix);
        return text;
    }

    static std::string Failure(const rules::ApiError& error) {
        return Script::Profile::RecordJson::ToText(
            Script::Profile::ResponseEnvelope::Failure(error.code, error.developerMsg, error.userMsg));
    }

  private:
    struct Frame {
        std::string prefix;
        std::string suffix;
    };

    static Frame SuccessFrame() {
        Script::Profile::ResponseEnvelope envelope;
        envelope.success = true;
        const std::string text = Script::Profile::RecordJson::ToText(envelope);
        const std::string slot = R"("data":null)";
        const auto at = text.find(slot) + slot.size() - 4;  // the "null" of the data slot
        return {text.substr(0, at), text.substr(at + 4)};
    }
};

}  // namespace backend::http
