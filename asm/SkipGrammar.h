#pragma once
// The skipper of the code languages: white space, "//" comments to the end of the line or text and
// "/*" comments to the next "*/" (no nesting; without a close there is no comment). Hand-written
// because the parser calls it before every element.
#include <boost/spirit/include/classic_core.hpp>

// Past the white space and comments from it; it itself when there are none.
template <typename Iterator>
inline Iterator SkipCodeSpace(Iterator it, const Iterator last) {
    for (;;) {
        if (it == last) return it;
        const char ch = *it;
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f') {
            ++it;
            continue;
        }
        if (ch != '/') return it;
        Iterator next = it;
        ++next;
        if (next == last) return it;
        if (*next == '/') {
            while (it != last && *it != '\n') ++it;
            continue;
        }
        if (*next != '*') return it;
        Iterator body = next;
        ++body;
        bool closed = false;
        while (body != last) {
            const char c = *body;
            ++body;
            if (c == '*' && body != last && *body == '/') {
                ++body;
                closed = true;
                break;
            }
        }
        if (!closed) return it;
        it = body;
    }
}

struct skip_grammar : boost::spirit::classic::parser<skip_grammar> {
    using self_t = skip_grammar;

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
        auto start = scan.first;
        scan.first = SkipCodeSpace(scan.first, scan.last);
        if (scan.first == start) return scan.no_match();
        return scan.create_match(static_cast<std::size_t>(scan.first - start), boost::spirit::classic::nil_t(), start,
                                 scan.first);
    }
};

// The same skipping as an iteration policy of the scanner: the parser skips in place before every
// element, without building a second scanner and calling skip_grammar until it fails, which is
// what a skip parser costs.
struct code_skip_iteration_policy : boost::spirit::classic::skipper_iteration_policy<> {
    code_skip_iteration_policy() = default;
    template <typename PolicyT>
    code_skip_iteration_policy(const PolicyT& other) : boost::spirit::classic::skipper_iteration_policy<>(other) {}

    template <typename ScannerT>
    void skip(const ScannerT& scan) const {
        // Most elements start right where the previous one ended.
        if (scan.first == scan.last) return;
        const char ch = *scan.first;
        if (ch > ' ' && ch != '/') return;
        scan.first = SkipCodeSpace(scan.first, scan.last);
    }
};
