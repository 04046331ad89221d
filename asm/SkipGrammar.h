#pragma once
// The skipper of the code languages: white space, "//" comments to the end of the line or text and
// "/*" comments to the next "*/" (no nesting; without a close there is no comment). Hand-written
// because the parser calls it before every element.
#include <boost/spirit/include/classic_core.hpp>

struct skip_grammar : boost::spirit::classic::parser<skip_grammar> {
    using self_t = skip_grammar;

    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
        auto start = scan.first;
        auto& it = scan.first;
        const auto last = scan.last;
        for (;;) {
            if (it == last) break;
            char ch = *it;
            if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f') {
                ++it;
                continue;
            }
            if (ch != '/') break;
            auto next = it;
            ++next;
            if (next == last) break;
            if (*next == '/') {
                while (it != last && *it != '\n') ++it;
                continue;
            }
            if (*next != '*') break;
            auto body = next;
            ++body;
            bool closed = false;
            while (body != last) {
                char c = *body;
                ++body;
                if (c == '*' && body != last && *body == '/') {
                    ++body;
                    closed = true;
                    break;
                }
            }
            if (!closed) break;
            it = body;
        }
        if (it == start) return scan.no_match();
        return scan.create_match(static_cast<std::size_t>(it - start), boost::spirit::classic::nil_t(), start, it);
    }
};
