#pragma once

#include <string>

// Where the classifier's model files live among the app's resources.
namespace lumivex::ModelResources {

// The app's resources folder (see resources::directory); empty when it cannot be found.
std::string directory();

inline constexpr const char* headArchiveName = "head.npz";
inline constexpr const char* fineLabelsName = "labels.json";
inline constexpr const char* coarseLabelsName = "labels_v2_gemma.json";
inline constexpr const char* coarseDirectoryName = "coarse-trees";
inline constexpr const char* ggufDirectoryName = "model-gguf";
inline constexpr const char* ggufFileName = "embeddinggemma-300M-Q8_0.gguf";

}  // namespace lumivex::ModelResources
