#pragma once
// How TagLib is made to read tags the way the viewer needs them:
// - 8-bit tag text is Shift_JIS (code page 932), as Japanese tag writers
//   stored it, not Latin-1;
// - the ID3v2 genre text is kept as stored ("(17)Rock"), where TagLib would
//   otherwise split it into number and name.

#include <id3v2frame.h>
#include <id3v2framefactory.h>

namespace qm::id3 {

// TagLib keeps a frame's header type protected inside Frame, yet asks frame
// factories to take it in updateFrame(); a derived class may name it.
class FrameHeaderName : public TagLib::ID3v2::Frame {
public:
    using Type = TagLib::ID3v2::Frame::Header;
    FrameHeaderName() = delete;
};

// Installs the Shift_JIS text decoders for ID3v1 and 8-bit ID3v2 text
// (TagLib keeps them process-wide); safe to call any number of times.
void useCp932TagText();

// ID3v1 text fields: the bytes up to the first NUL, trailing blanks dropped.
TagLib::String decodeV1Field(const TagLib::ByteVector &bytes);

// A frame factory under which the genre frame keeps its stored text,
// found under the frame ID kStoredGenreId.
class StoredGenreFrameFactory final : public TagLib::ID3v2::FrameFactory {
public:
    static constexpr const char *kStoredGenreId = "T_CO";  // no file can hold this ID
    StoredGenreFrameFactory() = default;

protected:
    bool updateFrame(FrameHeaderName::Type *header) const override;
};

}  // namespace qm::id3
