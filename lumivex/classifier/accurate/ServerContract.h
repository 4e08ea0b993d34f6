#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What the app passes to the embedding server and what it relies on from it: the command line,
// the environment, the socket's name and the two requests.
namespace lumivex::ServerContract {

inline constexpr std::string_view executableName = "llama-server";
inline constexpr std::string_view noRepackFlag = "--no-repack";
// Socket files are "lumivex-eg-" + 8 upper-case hexadecimal digits + ".sock".
inline constexpr std::string_view socketPrefix = "lumivex-eg-";
inline constexpr std::string_view socketSuffix = ".sock";
// Longest socket path the app will use, in UTF-8 bytes (well inside the system's own limit).
inline constexpr std::size_t maxSocketPathBytes = 92;

inline constexpr std::string_view healthMethod = "GET";
inline constexpr std::string_view healthPath = "/health";
inline constexpr std::string_view embeddingsMethod = "POST";
inline constexpr std::string_view embeddingsPath = "/v1/embeddings";
// The embedding's length; status 500 for an embeddings request makes the app split the text.
inline constexpr std::size_t embeddingLength = 768;
inline constexpr int splitStatus = 500;

// "--embeddings", "-m" model, "--host" socket, "-c" "192", "-b" "192", "-ub" "192", "-np" "1",
// "-t" "2", "--cache-ram" "0", "--offline", and "--no-repack" on the relaunch.
std::vector<std::string> arguments(std::string_view modelPath, std::string_view socketPath,
                                   bool noRepack);

// The app's environment with PATH "/usr/bin:/bin", GGML_METAL_NO_RESIDENCY "1" and HOME
// `homeDirectory` set (added or replaced).
std::vector<std::string> environment(std::vector<std::string> base, std::string_view homeDirectory);

// "lumivex-eg-" + `uuidText`'s first 8 characters + ".sock".
std::string socketFileName(std::string_view uuidText);

}  // namespace lumivex::ServerContract
