// Short ways to describe the common clip shapes: one picture, one look per sequence, a run of frames.
#include "tools/generator/ClipBuilders.h"

#include <utility>

namespace tilebox::generator {

// Builds clip descriptions from finished pictures, moving each into the clip's image list and
// adding a frame that points at it by index. One builder puts all frames in a single sequence, the
// other gives each image its own.
ClipSpec SingleFrameClip(const std::string& path, Image image, Encoding encoding, int keyColor) {
  return FramesClip(path, {std::move(image)}, encoding, keyColor);
}

ClipSpec SequencePerImageClip(const std::string& path, std::vector<Image> images, Encoding encoding,
                              int keyColor) {
  ClipSpec clip;
  clip.path = path;
  for (auto& image : images) {
    FrameSpec frame;
    // The index is taken before the image is appended, so it names the slot about to be filled:
    // the third image gets 2.
    frame.image = int(clip.images.size());
    frame.keyColor = keyColor;
    clip.sequences.push_back({frame});
    clip.images.push_back({std::move(image), encoding});
  }
  return clip;
}

ClipSpec FramesClip(const std::string& path, std::vector<Image> images, Encoding encoding,
                    int keyColor) {
  ClipSpec clip;
  clip.path = path;
  // Added before the loop, so an empty image list still yields one empty sequence.
  clip.sequences.emplace_back();
  for (auto& image : images) {
    FrameSpec frame;
    frame.image = int(clip.images.size());
    frame.keyColor = keyColor;
    clip.sequences[0].push_back(frame);
    clip.images.push_back({std::move(image), encoding});
  }
  return clip;
}

}  // namespace tilebox::generator
