// Trains and measures the class models of the content analysis; see docs/content-analysis.md.
#include <exception>
#include <iostream>
#include <string_view>

#include "tools/train/evaluation.h"
#include "tools/train/training.h"

// The try block covers the whole body, so an exception from reading the corpus or from training
// ends in a message and status 1. Status 2 means wrong usage.
int main(int argc, char** argv)
try {
    const std::string_view command = argc == 3 ? argv[1] : "";
    if (command == "fit") {
        train::write_trained_tables(train::Corpus(argv[2], "train"), std::cout);
    } else if (command == "evaluate") {
        train::write_evaluation(train::Corpus(argv[2], "held-out"), std::cout);
    } else {
        std::cerr << "usage: zepdec-train fit CORPUS       prints the table file\n"
                     "       zepdec-train evaluate CORPUS  prints the held-out results\n";
        return 2;
    }
    // Flushing first turns a failed write, such as to a full disk, into a failing status.
    return std::cout.flush() ? 0 : 1;
} catch (const std::exception& error) {
    std::cerr << "zepdec-train: " << error.what() << '\n';
    return 1;
}
