#pragma once
// What tells the text a save writes into a file in place from any other
// text, so that a later look can say what the file holds: the old text
// whole, the new one whole, part of each as a write in place stopped half
// way leaves it, or something else (the file was written since). A write
// in place puts the new text over the old from the start, then cuts the
// file to the new text's length; the system writes a file a page (4 KiB)
// at a time, and a kill or a power cut leaves each page of it old or new.
// So the new text is told by its length and the hash of each of its 4 KiB
// blocks (the old text is whole in its copy); a file holds part of each
// when each of its blocks is the old text's or the new text's at that
// place: the block where the new text ends may hold the new text's end
// and the old text after it, the old text's end may stand with zeros
// after it (a page the system had not written yet), and where the new
// text is the longer, the block where the old text ends may hold the new
// text cut there. Any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TextBlocks {
public:
    static constexpr std::size_t kBlockSize = 4096;

    TextBlocks() = default;
    // text, the new text, to be written over an old one of oldSize bytes.
    TextBlocks(const std::string& text, std::size_t oldSize);

    std::uintmax_t Size() const { return size; }

    enum class Holding {
        kOldText,    // the old text whole
        kNewText,    // the new text whole
        kPartOfEach, // each block the old text's or the new one's
        kOther,      // neither: written since
    };
    // What file holds, against old (the old text) and this new text.
    Holding Of(const std::string& file, const std::string& old) const;

    // As words of a record's line ("<size> <cut> <hash> ..."), and back;
    // false for words it never gives.
    std::string Words() const;
    static bool FromWords(const std::vector<std::string>& words, TextBlocks& blocks);

private:
    std::uintmax_t size = 0;
    // Each block's, the last one cut at the text's end.
    std::vector<std::uint64_t> hashes;
    // Where the new text is the longer and the old one ends inside a block:
    // that block of the new text cut where the old text ends.
    bool cut = false;
    std::uintmax_t cutAt = 0;
    std::uint64_t cutHash = 0;
};
