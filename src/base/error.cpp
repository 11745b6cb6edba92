/*
 * Builds error values that carry a message and, optionally, the errors that caused them, and
 * searches those causes for a given target. An Error refers either to a shared detail object or to
 * a sentinel, and an empty Error means success. ErrorfList and Join attach causes, which makes a
 * tree; Is walks that tree depth first through Causes.
 */
#include "base/error.h"

namespace orvane {
namespace {

class TextError final : public ErrorDetail {
 public:
  explicit TextError(std::string text) : text_(std::move(text)) {}
  std::string Message() const override { return text_; }

 private:
  std::string text_;
};

// A message built from a pattern, keeping every "%w" error as a cause.
class WrapError final : public ErrorDetail {
 public:
  WrapError(std::string text, std::vector<Error> causes)
      : text_(std::move(text)), causes_(std::move(causes)) {}
  std::string Message() const override { return text_; }
  std::span<const Error> Causes() const override { return causes_; }

 private:
  std::string text_;
  std::vector<Error> causes_;
};

class JoinError final : public ErrorDetail {
 public:
  explicit JoinError(std::vector<Error> errors) : errors_(std::move(errors)) {}
  std::string Message() const override {
    std::string text;
    for (const Error& err : errors_) {
      // The separator goes in only once there is text, so "a" and "b" give two lines with no
      // newline at either end.
      if (!text.empty()) text += '\n';
      text += err.Message();
    }
    return text;
  }
  std::span<const Error> Causes() const override { return errors_; }

 private:
  std::vector<Error> errors_;
};

}  // namespace

bool ErrorDetail::Matches(const Error&) const { return false; }

std::string Error::Message() const {
  // The detail wins over the sentinel, and an empty Error yields an empty string.
  if (detail_) return detail_->Message();
  if (sentinel_) return std::string(sentinel_->Text());
  return {};
}

std::span<const Error> Error::Causes() const {
  // The span views a vector owned by the detail object, so it must not outlive the last Error that
  // shares that object.
  if (detail_) return detail_->Causes();
  return {};
}

Error NewError(std::string_view text) {
  return Error(std::make_shared<TextError>(std::string(text)));
}

Error ErrorfList(std::string_view pattern, std::initializer_list<base::FormatArg> args) {
  std::vector<Error> causes;
  // Only the arguments that stand for a %w verb become causes.
  auto arg = args.begin();
  // Writing i + 1 < size() avoids the unsigned wrap of size() - 1 on an empty pattern, and keeps a
  // trailing '%' from reading past the end.
  for (size_t i = 0; i + 1 < pattern.size() && arg != args.end(); ++i) {
    if (pattern[i] != '%') continue;
    // Advancing i consumes the verb too, so in "%%w" the second '%' is not taken as the start of a
    // %w.
    const char verb = pattern[++i];
    if (verb == '%') continue;
    if (verb == 'w' && arg->kind() == base::FormatArg::Kind::kError && *arg->error()) {
      causes.push_back(*arg->error());
    }
    // Every verb except %% uses up one argument, even a %w whose error is empty. With "open %s:
    // %w", the second argument is therefore the one tested as a cause.
    ++arg;
  }
  std::string text = base::FormatList(pattern, args);
  if (causes.empty()) return Error(std::make_shared<TextError>(std::move(text)));
  return Error(std::make_shared<WrapError>(std::move(text), std::move(causes)));
}

Error Join(std::span<const Error> errors) {
  std::vector<Error> failed;
  for (const Error& err : errors) {
    if (err) failed.push_back(err);
  }
  if (failed.empty()) return Error();
  // A lone failure is returned unwrapped, so it keeps its own message and identity.
  if (failed.size() == 1) return failed.front();
  return Error(std::make_shared<JoinError>(std::move(failed)));
}

bool Is(const Error& err, const Error& target) {
  // An empty error matches only an empty target.
  if (!err || !target) return !err && !target;
  if (err == target) return true;
  if (err.detail() && err.detail()->Matches(target)) return true;
  for (const Error& cause : err.Causes()) {
    if (Is(cause, target)) return true;
  }
  return false;
}

}  // namespace orvane
