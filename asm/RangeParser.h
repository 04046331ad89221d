#pragma once
// A number parser of the code languages whose value must lie in [low, high]; the match carries no
// value. The bound type is wide enough for the subject's values (unsigned for 16-digit hex).
#include <cstdint>

#include <boost/spirit/include/classic_core.hpp>

template <class Subject, typename Bound = std::int64_t>
struct InRange : boost::spirit::classic::parser<InRange<Subject, Bound>> {
    using self_t = InRange;
    template <typename ScannerT>
    struct result {
        using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
    };
    InRange(const Subject& p, Bound lo, Bound hi) : subject(p), low(lo), high(hi) {}
    template <typename ScannerT>
    typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
        auto save = scan.first;
        auto hit = subject.parse(scan);
        if (hit && static_cast<Bound>(hit.value()) >= low && static_cast<Bound>(hit.value()) <= high)
            return scan.create_match(hit.length(), boost::spirit::classic::nil_t(), save, scan.first);
        scan.first = save;
        return scan.no_match();
    }
    Subject subject;
    Bound low;
    Bound high;
};
