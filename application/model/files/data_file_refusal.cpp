/*
 * Puts into words why a package's data file was refused. EpnCheckRefusal looks at the file's
 * layout first and at the picture's fault only when the layout is fine. A picture over its limits
 * goes on to OverLimits, which works out which bound was broken. The result is the bare reason;
 * DataFileRefusal puts the file's number and name in front of a reason.
 */
#include "files/data_file_refusal.h"

namespace {

using std::to_string;

std::string LayoutRefusal(pictures::EpnStatus layout) {
  switch (layout) {
    case pictures::EpnStatus::NoLength: return "it is shorter than the 4-byte count of an .epn file";
    case pictures::EpnStatus::CountTooLarge:
      return "its scrambled count is over " + to_string(pictures::kMaxScrambledBytes);
    case pictures::EpnStatus::Truncated: return "it is shorter than its scrambled count";
    case pictures::EpnStatus::FileTooLarge:
      return "it is larger than " + to_string(pictures::kMaxPictureFileBytes) + " bytes";
    case pictures::EpnStatus::Ok: break;
  }
  return "";
}

// The fault does not say which bound was broken, so the tests retrace them in turn and the first
// match gives the reason. The order matters: the last return takes whatever is left.
std::string OverLimits(const Gdiplus::PictureOutcome& picture, const std::string& format, const PackagePixels& pixels) {
  const std::int64_t count = picture.width * picture.height;
  // Without a positive pixel count there is no size worth printing.
  if (count <= 0) return "its " + format + " is over the decoder's bounds";
  const std::string what =
      "its " + format + " of " + to_string(picture.width) + " x " + to_string(picture.height) + " pixels";
  if (!pictures::EffectPictureSize(picture.width, picture.height))
    return what + " is over one picture's bound of " + to_string(pictures::kMaxEffectPicturePixels) + " pixels";
  // Compares with what the earlier pictures left over: with a bound of 100 and 70 counted, 30
  // remain, so a 6 x 6 picture (36 pixels) is over.
  if (count > pixels.bound - pixels.counted)
    return what + " is over the package's bound of " + to_string(pixels.bound) + " pixels for its pictures together (" +
           to_string(pixels.counted) + " counted before it)";
  // Within both pixel bounds, a TIFF is put down to its tiles and any other format to its scans.
  if (picture.format == vs::PictureFormat::kTiff)
    return what + " declares tiles larger or more than its picture needs";
  return "its progressive " + format + " has more than " + to_string(pictures::kMaxEffectPictureScansPerComponent) +
         " scans a colour component";
}

}  // namespace

std::string DataFileRefusal(std::uint32_t index, const std::string& name, const std::string& why) {
  return "data file " + to_string(index + 1) + " \"" + name + "\": " + why;
}

std::string EpnCheckRefusal(const pictures::EpnCheck& check, const PackagePixels& pixels) {
  if (check.layout != pictures::EpnStatus::Ok) return LayoutRefusal(check.layout);
  const Gdiplus::PictureOutcome& picture = check.picture;
  const std::string format = vs::PictureFormatName(picture.format);
  switch (picture.fault) {
    case Gdiplus::PictureFault::kNoFormat: return "its picture is " + format;
    case Gdiplus::PictureFault::kOverLimits: return OverLimits(picture, format, pixels);
    case Gdiplus::PictureFault::kUnsupported:
      return picture.format == vs::PictureFormat::kJpeg ? "its JPEG is arithmetic-coded, which GDI+ does not decode"
                                                        : "its " + format + " is in a coding GDI+ does not decode";
    case Gdiplus::PictureFault::kDamaged: return "its " + format + " data is damaged";
    case Gdiplus::PictureFault::kStopped: return "its check was stopped";
    case Gdiplus::PictureFault::kNoMemory: return "no memory to decode its " + format;
    case Gdiplus::PictureFault::kNone: break;
  }
  // A check that found no fault gives an empty reason.
  return "";
}
