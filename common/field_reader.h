// Reading the fields of a syntax element without a test after each: the first failure sticks, so
// that a parser runs a whole element and asks ok() once.
#pragma once

namespace zep {

// What a reader does with its source once a field has failed.
enum class AfterFailure {
    stop,     // it reads nothing more: every further field is 0 and the source stays where it is
    read_on,  // it goes on reading, so that a later field that fits is still taken
};

// `Source` comes with read_field(source, count, word), which returns false for a field that it
// cannot give. A field that fails reads as 0.
template <class Source, class Word, AfterFailure kAfterFailure>
class StickyFieldReader {
public:
    explicit StickyFieldReader(Source& source) : source_(source) {}

    template <class Field = Word>
    Field read(unsigned count)
    {
        Word word = 0;
        if (kAfterFailure == AfterFailure::read_on || ok_) {
            require(read_field(source_, count, word));
        }
        return static_cast<Field>(word);
    }

    bool flag() { return read(1) != 0; }

    // Returns whether all is well so far.
    bool require(bool condition) { return ok_ = ok_ && condition; }

    bool ok() const { return ok_; }
    Source& source() const { return source_; }

private:
    Source& source_;
    bool ok_ = true;
};

}  // namespace zep
