// Picking the uploaded file out of a multipart/form-data body, however the body is split.
#pragma once

#include <string>
#include <string_view>

namespace qm7 {

// The file is the first part whose headers name a "filename=". Holds back only as many bytes as
// may still turn out to be a boundary.
class MultipartReader {
public:
    explicit MultipartReader(std::string_view boundary);

    // Takes the next bytes of the body and returns the next bytes of the file, which stay valid
    // until the following call.
    std::string_view feed(std::string_view bytes);

    // Whether the file's closing boundary has come. Until then its bytes must not be trusted.
    bool fileComplete() const { return state_ == State::FileComplete; }

private:
    enum class State { Skipping, Headers, File, FileComplete, NoFile };

    bool readToDelimiter();
    bool readHeaders();

    const std::string delimiter_;
    State state_ = State::Skipping;
    std::string unread_ = "\r\n";  // So that the first boundary looks like all the others.
    std::string content_;
};

}  // namespace qm7
