// The answers' status codes that the router's two web servers send, with their reason phrases.
#pragma once

namespace qm7 {

enum class HttpStatus {
    Ok = 200,
    Found = 302,
    BadRequest = 400,
    Unauthorized = 401,
    NotFound = 404,
    RequestTimeout = 408,
    TooLarge = 413,
    Failed = 500,
    NotImplemented = 501,
};

constexpr const char* reasonFor(HttpStatus status) {
    switch (status) {
        case HttpStatus::Ok: return "OK";
        case HttpStatus::Found: return "Found";
        case HttpStatus::BadRequest: return "Bad Request";
        case HttpStatus::Unauthorized: return "Unauthorized";
        case HttpStatus::NotFound: return "Not Found";
        case HttpStatus::RequestTimeout: return "Request Timeout";
        case HttpStatus::TooLarge: return "Request Entity Too Large";
        case HttpStatus::Failed: return "Internal Server Error";
        case HttpStatus::NotImplemented: return "Not Implemented";
    }
    return "";
}

}  // namespace qm7
