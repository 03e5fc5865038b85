#pragma once

#include <map>
#include <optional>
#include <string>

namespace speech {

// The metadata of an ONNX model file (its metadata_props), read without loading
// the model. None when the file is missing, is not a whole ONNX model (a cut-off
// field, an unknown wire type, no graph) or cannot be read.
std::optional<std::map<std::string, std::string>> readOnnxMetadata(const std::string& path);

// sherpa-onnx ends the process when a model lacks a metadata entry it expects or
// holds one it cannot use, so each model is checked here before it is handed over.
bool isUsableSegmentationModel(const std::map<std::string, std::string>& metadata);
bool isUsableEmbeddingModel(const std::map<std::string, std::string>& metadata);

} // namespace speech
