#pragma once

#include <string>
#include <vector>

#include "lumivex/platform/ports/Image.h"

namespace lumivex {

// Text recognition: the lines of text found in a picture, in reading order as the recognizer
// gives them (the best candidate of each). A failure gives whatever lines were found, possibly
// none. Blocks; never called on the main loop.
class TextRecognizer {
  public:
    virtual ~TextRecognizer() = default;
    virtual std::vector<std::string> recognize(const Image& image) = 0;
};

}  // namespace lumivex
