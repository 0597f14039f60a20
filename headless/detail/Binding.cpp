#include "Binding.h"

#include <cstring>

namespace qvGL::detail {

bool fail(std::string& error, const std::string& step, const std::string& what) {
    error = step + ": " + what;
    return false;
}

bool hasWord(const char* list, const char* word) {
    if (!list) return false;
    const size_t length = std::strlen(word);
    for (const char* at = list; (at = std::strstr(at, word)) != nullptr; at += length) {
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

std::string versionText(const HeadlessContext::Options& options) {
    std::string text = "OpenGL ";
    if (options.majorVersion > 0) {
        text += std::to_string(options.majorVersion) + "." + std::to_string(options.minorVersion) + " ";
    }
    return text + (options.coreProfile ? "core-profile" : "compatibility-profile");
}

std::string bufferText(const HeadlessContext::Options& options) {
    std::string text = "RGBA8";
    if (options.depthBits) text += ", " + std::to_string(options.depthBits) + " depth bits";
    if (options.stencilBits) text += ", " + std::to_string(options.stencilBits) + " stencil bits";
    if (options.samples) text += ", " + std::to_string(options.samples) + " samples";
    return text;
}

std::string sizeText(const HeadlessContext::Options& options) {
    return std::to_string(options.width) + "x" + std::to_string(options.height);
}

bool asksForVersion(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 || options.coreProfile;
}
int requestedMajor(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 ? options.majorVersion : 3;
}
int requestedMinor(const HeadlessContext::Options& options) {
    return options.majorVersion > 0 ? options.minorVersion : 2;
}

}  // namespace qvGL::detail
