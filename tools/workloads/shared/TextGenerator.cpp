/*
 * Builds a fixed vocabulary of onset-vowel syllables plus a coda, then strings words drawn with a
 * cubic skew toward the front of it into sentences and paragraphs. The constructor shapes the
 * words with its own generator seeded by seed alone, while random_ drives every later draw, so the
 * vocabulary depends only on seed and count.
 */
#include "shared/TextGenerator.h"

#include <cctype>
#include <cmath>
#include <unordered_set>

namespace workload {

namespace {

const char* const kOnsets[] = {"b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n", "p", "r",
                               "s", "t", "v", "w", "z", "br", "ch", "cl", "dr", "fl", "gr", "pl",
                               "pr", "sh", "st", "th", "tr"};
const char* const kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "io", "ou", "y"};
// Three of the twelve codas are empty, so about a quarter of the words end on their vowel.
const char* const kCodas[] = {"", "", "", "n", "r", "s", "t", "l", "nd", "st", "ck", "m"};

template <size_t N>
const char* Pick(Random& random, const char* const (&list)[N])
{
    return list[random.Below(N)];
}

}  // namespace

TextGenerator::TextGenerator(size_t count, uint64_t seed) : random_(seed ^ 0x5EEDC0DEull)
{
    Random shape(seed);
    std::unordered_set<std::string> seen;
    words_.reserve(count);
    // Frequent words are short, as in real text: the syllable count grows along the list.
    while (words_.size() < count) {
        const size_t rank = words_.size();
        // Ranks 0 to 49 get 1 or 2 syllables, ranks 50 to 1999 get 1 to 3, and later ranks get 1
        // to 4.
        const int syllables = 1 + static_cast<int>(shape.Below(rank < 50 ? 2 : rank < 2000 ? 3 : 4));
        std::string word;
        for (int i = 0; i < syllables; ++i)
            word += std::string(Pick(shape, kOnsets)) + Pick(shape, kVowels);
        word += Pick(shape, kCodas);
        // A repeated word is dropped and the loop draws again, so the vocabulary ends with count
        // distinct words.
        if (seen.insert(word).second)
            words_.push_back(std::move(word));
    }
}

const std::string& TextGenerator::Word()
{
    // u^3 puts about half of the draws on the first eighth of the vocabulary.
    const double u = random_.Unit();
    // u = 0.5 gives index 0.125 × size; the check below keeps the index inside the vocabulary.
    const size_t index = static_cast<size_t>(static_cast<double>(words_.size()) * u * u * u);
    return words_[index < words_.size() ? index : words_.size() - 1];
}

std::string TextGenerator::Sentence()
{
    const int count = random_.Between(6, 20);
    std::string sentence;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            sentence += (i > 2 && i < count - 2 && random_.Below(9) == 0) ? ", " : " ";
        sentence += Word();
    }
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence + ".";
}

std::string TextGenerator::Paragraph()
{
    const int count = random_.Between(3, 7);
    std::string paragraph;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            paragraph += ' ';
        paragraph += Sentence();
    }
    return paragraph;
}

}  // namespace workload
