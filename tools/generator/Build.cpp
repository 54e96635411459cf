// The data generator's pipeline: every art module, the sounds and music, and the sealed text sources.
#include "tools/generator/Build.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>

#include "engine/Bitmap.h"
#include "engine/Config.h"
#include "games/collapse/levels/ClassicLevels.h"
#include "games/grush/model/RuleFiles.h"
#include "tools/clipwriter/ClipWriter.h"
#include "tools/generator/Canvas.h"
#include "tools/generator/GameArt.h"
#include "tools/generator/GrushDemos.h"
#include "tools/generator/InterfaceArt.h"
#include "tools/generator/SealedSources.h"

#include "tools/generator/Music.h"
#include "tools/generator/Sounds.h"

namespace fs = std::filesystem;

namespace tilebox::generator {

namespace {

// The art modules, each drawn on its own thread; their clips join in this order.
using ArtModule = std::vector<ClipSpec> (*)();
const ArtModule kArtModules[] = {ShellClips, UiClips,       FontClips,  PieceClips,
                                 BonusClips, LauncherClips, GrushClips, SparkClip};

// Translates the drawing side's encoding into the clip file's type number. A value outside the
// four cases falls through to raw.
int ImageType(Encoding encoding) {
  switch (encoding) {
    case Encoding::Raw: return clipfile::kTypeRaw;
    case Encoding::RawMasked: return clipfile::kTypeRawMasked;
    case Encoding::Jpeg: return clipfile::kTypeJpeg;
    case Encoding::JpegMasked: return clipfile::kTypeJpegMasked;
  }
  return clipfile::kTypeRaw;
}

// The picture as the engine holds it: un-premultiplied colours and a transparency plane.
void ToBitmap(const Image& image, OBitmap& bitmap, std::vector<std::uint8_t>& mask) {
  bitmap.Create(image.width, image.height);
  mask.assign(std::size_t(image.width) * std::size_t(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::size_t i = std::size_t(y) * std::size_t(image.width) + std::size_t(x);
      const std::uint32_t argb = image.argb[i];
      // The colours are divided by alpha here because the bitmap keeps transparency in a separate
      // plane, not multiplied into its pixels.
      const std::uint32_t rgb = PixelRgb(argb);
      std::uint8_t* p = bitmap.PixelAt(x, y);
      // Bytes go in blue, green, red order, so 0x112233 is stored as 33 22 11.
      p[0] = std::uint8_t(rgb & 0xFF);
      p[1] = std::uint8_t((rgb >> 8) & 0xFF);
      p[2] = std::uint8_t((rgb >> 16) & 0xFF);
      // The mask is inverted alpha: an opaque pixel (255) gives 0 and a clear one gives 255.
      mask[i] = std::uint8_t(255 - (argb >> 24));
    }
  }
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  // The test is on the input stream, not on s. An empty file sets the failure bit of s, since
  // nothing was inserted, and still reads as an empty string.
  if (!in) throw BuildError(path.string() + ": cannot be read");
  return s.str();
}

// The files named inside help pages must be among these.
std::vector<std::string> GeneratedFileNames(const std::vector<ClipSpec>& clips) {
  std::vector<std::string> names;
  for (const ClipSpec& clip : clips) names.push_back(clip.path);
  return names;
}

}  // namespace

std::string DefaultSourceFolder() { return TILEBOX_DATA_SOURCES; }

std::vector<ClipSpec> AllClips() {
  std::vector<std::future<std::vector<ClipSpec>>> parts;
  // std::launch::async starts each module at once on its own thread; the default policy could
  // defer the work until get().
  for (ArtModule module : kArtModules) parts.push_back(std::async(std::launch::async, module));
  std::vector<ClipSpec> clips;
  for (auto& part : parts) {
    // Results are collected in the order of the module table, whichever thread finishes first, so
    // the clip order is repeatable. An exception thrown by a module comes out of get() here.
    std::vector<ClipSpec> some = part.get();
    std::move(some.begin(), some.end(), std::back_inserter(clips));
  }
  return clips;
}

// Adds the images first, then the sequences whose frames refer to them. A negative result from
// AddImage or an empty result from Bytes becomes a BuildError that carries the clip's path and the
// writer's own message.
std::vector<std::uint8_t> ClipFileBytes(const ClipSpec& clip) {
  ClipFileWriter writer;
  for (const ImageSpec& spec : clip.images) {
    OBitmap bitmap;
    std::vector<std::uint8_t> mask;
    ToBitmap(spec.image, bitmap, mask);
    if (writer.AddImage(bitmap, ImageType(spec.encoding), mask.data()) < 0)
      throw BuildError(clip.path + ": " + writer.Error());
  }
  for (const auto& sequence : clip.sequences) {
    std::vector<ClipFrame> frames;
    for (const FrameSpec& f : sequence) {
      frames.push_back({f.image, f.offsetX, f.offsetY, f.keyColor, f.action, f.actionParam1, f.actionParam2});
    }
    writer.AddSequence(std::move(frames));
  }
  std::vector<std::uint8_t> bytes = writer.Bytes();
  if (bytes.empty()) throw BuildError(clip.path + ": " + writer.Error());
  return bytes;
}

// Works in stages: read and check the texts, draw the clips while the demos are recorded, seal the
// texts, encode the clips, then make the audio. The result lists sealed texts, demos, clips,
// sounds and music in that order, and BuildDataFolder depends on it when it settles folder
// spellings.
std::vector<GeneratedFile> MakeDataFiles(const std::string& sourceFolder) {
  // The sources are read and checked first, so a broken one fails at once; the files a help page
  // names are checked once the clips are drawn.
  struct Text {
    const SealedSource* source;
    fs::path path;
    std::string text;
  };
  std::vector<Text> texts;
  for (const SealedSource& source : SealedSources()) {
    const fs::path path = fs::path(sourceFolder) / source.source;
    if (!fs::exists(path)) throw BuildError(path.string() + ": missing");
    Text t{&source, path, ReadText(path)};
    // Markup is checked with a null name list for now, because the generated file names are not
    // known until the clips exist. The other kinds must pass as settings text before their own
    // rule checks run.
    std::string fault = source.kind == SourceKind::Markup ? CheckMarkup(t.text, nullptr) : CheckSettings(t.text);
    // Further checks run only while fault is empty, so the first fault found is the one reported.
    if (fault.empty() && source.kind == SourceKind::GrushRules) fault = CheckGrushRules(t.text);
    if (fault.empty() && source.kind == SourceKind::CollapseRules) {
      OConfig rules;
      rules.Parse(t.text);
      fault = SpaceCollapse::ClassicTableFault(rules);
    }
    if (!fault.empty()) throw BuildError(path.string() + ": " + fault);
    texts.push_back(std::move(t));
  }
  // The rotating-rows demo games are recorded under their rules while the clips are drawn.
  std::future<GrushDemoFile> demos;
  // std::async copies t.text into the task, so the recording thread does not share the string with
  // the sealing loop below.
  for (const Text& t : texts)
    if (t.source->kind == SourceKind::GrushRules) demos = std::async(std::launch::async, MakeGrushDemos, t.text);
  std::vector<ClipSpec> clips = AllClips();
  const std::vector<std::string> generated = GeneratedFileNames(clips);
  std::vector<GeneratedFile> outputs;
  for (const Text& t : texts) {
    if (t.source->kind == SourceKind::Markup) {
      const std::string fault = CheckMarkup(t.text, &generated);
      if (!fault.empty()) throw BuildError(t.path.string() + ": " + fault);
    }
    outputs.push_back({t.source->output, SealDeterministic(t.text, t.source->group)});
  }
  // demos stays invalid when no source is of the GrushRules kind, and get() may not be called on
  // an invalid future.
  if (demos.valid()) outputs.push_back({SpaceGRush::kDemoFile, demos.get().sealed});
  // Encode the clips on a few threads; the order of the outputs stays the clips' order.
  const std::size_t workers = 4;
  std::vector<std::future<void>> jobs;
  // Sized in advance so workers can assign to separate elements without a lock and without the
  // vector reallocating.
  std::vector<GeneratedFile> encoded(clips.size());
  for (std::size_t w = 0; w < workers; ++w) {
    jobs.push_back(std::async(std::launch::async, [&, w] {
      // Workers take interleaved indices: with 10 clips, worker 1 encodes 1, 5 and 9, and worker 3
      // encodes 3 and 7.
      for (std::size_t i = w; i < clips.size(); i += workers) encoded[i] = {clips[i].path, ClipFileBytes(clips[i])};
    }));
  }
  // The workers must be done before their results are moved out of encoded.
  for (auto& job : jobs) job.get();
  std::move(encoded.begin(), encoded.end(), std::back_inserter(outputs));
  for (auto* make : {MakeSounds, MakeMusic}) {
    std::vector<GeneratedFile> more = make();
    std::move(more.begin(), more.end(), std::back_inserter(outputs));
  }
  return outputs;
}

// Rebuilds the path folder by folder, looking up each prefix in its already corrected form. If
// "Art/Ui/a.clp" comes first, "Art" and "Art/Ui" are recorded, and "art/UI/b.clp" then becomes
// "Art/Ui/b.clp". The part after the last slash is returned unchanged. The memory lives in the
// object, so paths that must agree have to go through the same instance.
std::string FolderSpelling::Canonical(const std::string& path) {
  std::string result;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    std::string folder = result + path.substr(start, slash - start);
    auto known = std::find_if(folders_.begin(), folders_.end(), [&](const std::string& f) {
      return f.size() == folder.size() && ::strcasecmp(f.c_str(), folder.c_str()) == 0;
    });
    if (known == folders_.end()) {
      folders_.push_back(folder);
    } else {
      folder = *known;
    }
    result = folder + "/";
  }
  return result + path.substr(start);
}

// Everything is made in memory before the folder is touched, so a fault while making the files
// writes nothing. One FolderSpelling serves the whole list, which lets earlier files decide the
// spelling for later ones.
void BuildDataFolder(const std::string& dataFolder, const std::string& sourceFolder) {
  std::vector<GeneratedFile> files = MakeDataFiles(sourceFolder);
  FolderSpelling spelling;
  for (GeneratedFile& file : files) file.path = spelling.Canonical(file.path);
  std::error_code error;
  fs::create_directories(dataFolder, error);
  // The error code is tested instead of the return value, because create_directories also returns
  // false when the folder already exists.
  if (error) throw BuildError(dataFolder + ": cannot be made: " + error.message());
  std::string message;
  if (!WriteGeneratedFiles(dataFolder, files, message)) throw BuildError(message);
}

}  // namespace tilebox::generator
