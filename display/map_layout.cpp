#include "display/map_layout.h"

#include "display/geometry.h"
#include "display/log.h"
#include "platform/files.h"
#include "platform/little_endian.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kBuildingsAt = 0;
constexpr size_t kKindsAt = 800;
constexpr size_t kBuildingCountAt = 900;
constexpr size_t kPolygonsAt = 904;
constexpr size_t kPolygonSize = 808;
constexpr size_t kPointCountAt = 800;
constexpr size_t kPolygonCountAt = 41304;

} // namespace

void TDMapLayout::Clear() {
    *this = TDMapLayout{};
}

bool TDMapLayout::LoadFromBytes(const uint8_t* Data, size_t Size) {
    Clear();
    if (Data == nullptr || Size < kFileSize) return false;
    for (int b = 1; b <= 100; ++b) {
        const uint8_t* at = Data + kBuildingsAt + size_t(b - 1) * 8;
        Buildings[b] = TPoint{plat::ReadLE32Signed(at), plat::ReadLE32Signed(at + 4)};
        Kinds[b] = Data[kKindsAt + size_t(b - 1)];
    }
    // Counts are bytes in the file but the arrays behind them are smaller; a
    // larger count would walk callers off the end of the arrays.
    FBuildingCount = std::min<uint8_t>(Data[kBuildingCountAt], 100);
    std::memcpy(Reserved1, Data + kBuildingCountAt + 1, sizeof Reserved1);
    for (int m = 1; m <= 50; ++m) {
        const uint8_t* poly = Data + kPolygonsAt + size_t(m - 1) * kPolygonSize;
        TDMapPolygon& dst = Polygons[m];
        for (int v = 0; v <= 99; ++v)
            dst.Vertices[v] =
                TPoint{plat::ReadLE32Signed(poly + v * 8), plat::ReadLE32Signed(poly + v * 8 + 4)};
        dst.PointCount = std::min<uint8_t>(poly[kPointCountAt], 100);
        std::memcpy(dst.Reserved, poly + kPointCountAt + 1, sizeof dst.Reserved);
    }
    PolygonCount = std::min<uint8_t>(Data[kPolygonCountAt], 50);
    std::memcpy(Reserved2, Data + kPolygonCountAt + 1, sizeof Reserved2);
    return true;
}

bool TDMapLayout::LoadFromFile(const std::string& FileName) {
    std::vector<uint8_t> bytes;
    std::string error;
    std::string reason;
    if (!plat::ReadWholeFile(FileName, bytes, error)) {
        reason = plat::FileExists(FileName) ? "файл не читается" : "файл не найден";
    } else if (bytes.size() < kFileSize) {
        reason =
            "в файле " + std::to_string(bytes.size()) + " байт из " + std::to_string(kFileSize);
    } else {
        return LoadFromBytes(bytes.data(), bytes.size());
    }
    // Never keep a half-read map or the previous level's: an empty layout at
    // least lets the level run, and the log says which file is at fault, as
    // the disk names it rather than in the game's mix of separators.
    Clear();
    WriteLog(0,
             "Невозможно загрузить карту " + plat::ResolvePath(FileName).string() + " : " + reason,
             LOG_FAIL);
    return false;
}

bool PolygonContainsPoint(const TDMapPolygon& Polygon, TPoint P) {
    int n = Polygon.PointCount;
    if (n <= 1) return false;
    // Edges from vertex 1 to 2, ..., and from vertex n - 1 back to 1; the
    // crossings are compared exactly, not truncated.
    return OutlineContains(P, n - 1, false, [&](int e) {
        const int j = e + 1, k = j + 1 == n ? 1 : j + 1;
        return std::pair{Polygon.Vertices[j], Polygon.Vertices[k]};
    });
}

bool TDMapLayout::PointInObstacles(TPoint P) const {
    for (int m = 1; m <= 50; ++m)
        if (PolygonContainsPoint(Polygons[m], P)) return true;
    return false;
}

std::string MapFileName(const std::string& BaseDir, int Level) {
    return BaseDir + "\\CONFIG\\MAP0" + std::to_string(Level) + ".crd";
}

bool LoadLevelMap(TDMapLayout& Map, const std::string& BaseDir, int Level) {
    Map.Clear();
    return Map.LoadFromFile(MapFileName(BaseDir, Level));
}
