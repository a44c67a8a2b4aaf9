// The bytes a game's rests are recorded in.
#include "game/rest_record.h"

namespace {

void putByte(std::string& out, int32_t value) { out.push_back(static_cast<char>(value & 0xFF)); }

}  // namespace

std::string restRecordHeader(const Replay& replay) {
    std::string out;
    for (int32_t value : {replay.width, replay.height, replay.depth, replay.level, replay.blockSet}) {
        putByte(out, value);
    }
    for (int32_t i = 0; i < 4; ++i) putByte(out, static_cast<int32_t>(replay.seed >> (8 * i)));
    return out;
}

// The walk of landPiece: local i, j, k stand at pit x + i, y + j, z - k.
std::string restRecordOf(const Piece& piece) {
    std::string cubes;
    for (int32_t i = piece.minX; i < piece.sizeX; ++i) {
        for (int32_t j = piece.minY; j < piece.sizeY; ++j) {
            for (int32_t k = piece.minZ; k < piece.sizeZ; ++k) {
                if (piece.voxels[Piece::voxelIndex(i, j, k)] == 0) continue;
                putByte(cubes, piece.x + i);
                putByte(cubes, piece.y + j);
                putByte(cubes, piece.z - k);
            }
        }
    }
    std::string out;
    putByte(out, static_cast<int32_t>(cubes.size() / 3));
    return out + cubes;
}
