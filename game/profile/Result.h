#pragma once

#include <optional>
#include <utility>

#include "game/profile/Deserializable.h"
#include "game/profile/ResultError.h"

namespace Script::Profile {

// What every backend call answers: the payload when it succeeded, else the error. Exactly one of the
// two is set, except for a result filled from a dictionary that held neither.
template <class T>
class Result : public Deserializable {
  public:
    Result() = default;

    static Result Success(T data) {
        Result result;
        result.Data = std::move(data);
        return result;
    }
    static Result Failure(ResultError error) {
        Result result;
        result.Error = std::move(error);
        return result;
    }

    std::optional<T> Data;
    std::optional<ResultError> Error;

    bool IsNetworkProblem() const { return Error.has_value() && Error->Code < 0; }

    static Result FromDictionary(const Dictionary& dictionary) {
        Result result;
        result.Deserialize(dictionary);
        return result;
    }

  protected:
    void Deserialize(const Dictionary& dictionary) override {
        SetProperty<T>([this](T value) { Data = std::move(value); }, "data", dictionary);
        SetProperty<ResultError>([this](ResultError value) { Error = std::move(value); }, "error",
                                 dictionary);
    }
};

}  // namespace Script::Profile
