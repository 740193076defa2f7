/*
 * Hashes a new text in 4 KiB blocks so that a later look can tell what a file written in place
 * holds: the old text whole, the new one whole, a mix of blocks as a stopped write leaves it, or
 * something else. The constructor hashes each block of the new text, plus the block that the old
 * text's end cuts when the new text is longer. Of walks the file a block at a time and accepts a
 * block only when it fits the old text, the new hash, the seam or the cut block. Words and
 * FromWords carry the hashes through a record line.
 */
#include "platform/TextBlocks.h"

#include "platform/RecordText.h"

#include <algorithm>

namespace {

// FNV-1a, 64 bits: the same in every build.
std::uint64_t Hash(const std::string& text, std::size_t from, std::size_t to) {
    std::uint64_t hash = 14695981039346656037u;
    for (std::size_t i = from; i < to; ++i) {
        hash ^= static_cast<unsigned char>(text[i]);
        hash *= 1099511628211u;
    }
    return hash;
}

// Whether file[from, to) is the old text there, zeros past its end.
bool OldThere(const std::string& file, const std::string& old, std::size_t from, std::size_t to) {
    // The old text covers the block only up to its own end; past that, only zeros may stand.
    // Example: old text of 5000 bytes, block 4096..8192: oldTo = min(8192, max(4096, 5000)) =
    // 5000, so 904 bytes are compared and 5000..8192 must be zeros. When old ends before from,
    // oldTo is from and the whole block must be zeros.
    const std::size_t oldTo = std::min(to, std::max(from, old.size()));
    if (oldTo > from && file.compare(from, oldTo - from, old, from, oldTo - from) != 0)
        return false;
    return std::all_of(file.begin() + static_cast<std::ptrdiff_t>(oldTo), file.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c == '\0'; });
}

// The bound UINT64_MAX keeps a word that overflows 64 bits from parsing; on false, hash is left as
// it was.
bool HashWord(const std::string& word, std::uint64_t& hash) {
    std::uintmax_t value = 0;
    if (!RecordText::Number(word, UINT64_MAX, value))
        return false;
    hash = static_cast<std::uint64_t>(value);
    return true;
}

}  // namespace

TextBlocks::TextBlocks(const std::string& text, std::size_t oldSize) : size(text.size()) {
    for (std::size_t from = 0; from < text.size(); from += kBlockSize)
        hashes.push_back(Hash(text, from, std::min(from + kBlockSize, text.size())));
    // Example: old 5000, new 10000 gives cutAt 5000 and a hash over bytes 4096..5000. An old
    // length on a block boundary needs no cut block, since whole blocks already match.
    if (oldSize < text.size() && oldSize % kBlockSize != 0) {
        cut = true;
        cutAt = oldSize;
        cutHash = Hash(text, oldSize - oldSize % kBlockSize, oldSize);
    }
}

TextBlocks::Holding TextBlocks::Of(const std::string& file, const std::string& old) const {
    const std::size_t length = file.size();
    const std::size_t oldSize = old.size();
    const std::size_t newSize = static_cast<std::size_t>(size);
    // A stop leaves the old length, the new one, or a length the write
    // reached a page at a time between them; never one outside them.
    const bool between = length % kBlockSize == 0 && length > std::min(oldSize, newSize) &&
                         length < std::max(oldSize, newSize);
    // Example: old 10000, new 3000: a file of 8192 bytes passes as a page-wise stop, while one of
    // 5000 bytes is kOther at once.
    if (length != oldSize && length != newSize && !between)
        return Holding::kOther;
    bool allOld = length == oldSize;
    bool allNew = length == newSize;
    for (std::size_t from = 0, block = 0; from < length; from += kBlockSize, ++block) {
        const std::size_t to = std::min(from + kBlockSize, length);
        const bool oldHere = OldThere(file, old, from, to);
        // Blocks past the new text's last hash, as in a file longer than the new text, can only
        // match as old text or zeros.
        const bool newHere = block < hashes.size() && Hash(file, from, to) == hashes[block];
        // The new text's end, then the old text after it.
        const bool seam = block < hashes.size() && from < newSize && newSize < to &&
                          Hash(file, from, newSize) == hashes[block] && OldThere(file, old, newSize, to);
        // The new text cut where the old text ends.
        const bool cutHere = cut && to == cutAt && from == cutAt - cutAt % kBlockSize && Hash(file, from, to) == cutHash;
        // One block that fits none of the four ways makes the whole file kOther.
        if (!oldHere && !newHere && !seam && !cutHere)
            return Holding::kOther;
        allOld = allOld && oldHere;
        allNew = allNew && newHere;
    }
    // Old is tested first, so identical old and new texts report kOldText.
    if (allOld)
        return Holding::kOldText;
    if (allNew)
        return Holding::kNewText;
    return Holding::kPartOfEach;
}

std::string TextBlocks::Words() const {
    // Example: a 5000-byte text with no cut gives "5000 - - h0 h1", one hash per block.
    std::string words = std::to_string(size) + " " + (cut ? std::to_string(cutAt) + " " + std::to_string(cutHash) : "- -");
    for (const std::uint64_t hash : hashes)
        words += " " + std::to_string(hash);
    return words;
}

bool TextBlocks::FromWords(const std::vector<std::string>& words, TextBlocks& blocks) {
    TextBlocks read;
    if (words.size() < 3 || !RecordText::Number(words[0], SIZE_MAX, read.size))
        return false;
    if (words[1] != "-" || words[2] != "-") {
        read.cut = true;
        // The same rules the constructor keeps: the cut lies inside the text and off a block
        // boundary.
        if (!RecordText::Number(words[1], UINTMAX_MAX, read.cutAt) || read.cutAt >= read.size ||
            read.cutAt % kBlockSize == 0 || !HashWord(words[2], read.cutHash))
            return false;
    }
    // The count rounds up, e.g. 5000 bytes need 2 hashes; size 0 needs none, so exactly three
    // words.
    const std::uintmax_t count = (read.size + kBlockSize - 1) / kBlockSize;
    if (words.size() - 3 != count)
        return false;
    for (std::size_t i = 3; i < words.size(); ++i) {
        std::uint64_t hash = 0;
        if (!HashWord(words[i], hash))
            return false;
        read.hashes.push_back(hash);
    }
    // blocks changes only on full success; any false return leaves it as it was.
    blocks = read;
    return true;
}
