#pragma once

#include "shared/Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workload {

/// Made-up prose for the documents, mail and files of the workloads: a vocabulary of
/// pronounceable words, drawn with the skew of natural language (a few words very often, most
/// words rarely), in sentences and paragraphs. The same seed gives the same text everywhere.
class TextGenerator {
public:
    /// A vocabulary of count distinct lower-case words, and a stream of text seeded by seed.
    TextGenerator(size_t count, uint64_t seed);

    /// The vocabulary, in the order it was made (the most frequent words first).
    const std::vector<std::string>& Words() const { return words_; }

    /// One word, drawn by frequency.
    const std::string& Word();

    /// A sentence of 6 to 20 words: capitalised, with a comma now and then, ending with ".".
    std::string Sentence();

    /// A paragraph of 3 to 7 sentences.
    std::string Paragraph();

    /// The generator behind the text, for choices that go with it.
    Random& Rng() { return random_; }

private:
    std::vector<std::string> words_;
    Random random_;
};

}  // namespace workload
