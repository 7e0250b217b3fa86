#pragma once

#include "ParameterHandles.h"

// Sets of typed values for a product's parameters (a preset, what an
// analysis decided, the defaults) and their writing to the parameters.
namespace veldra::param
{
namespace detail
{
    // What a band family holds in a set of values: nothing.
    struct NoValues
    {
    };

    template <const auto& list, size_t index>
    constexpr auto initialValue() noexcept
    {
        if constexpr (IsFamily<EntryOf<list, index>>::value)
            return NoValues {};
        else
            return defaultOf (*std::get<index> (list));
    }

    template <const auto& list, size_t... index>
    constexpr auto initialValues (std::index_sequence<index...>) noexcept
    {
        return std::make_tuple (initialValue<list, index>()...);
    }

    template <const auto& list>
    using IndicesOf = std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype (list)>>>;

    template <const auto& order, size_t... index>
    auto rowType (std::index_sequence<index...>) -> std::tuple<decltype (defaultOf (*std::get<index> (order)))...>;
} // namespace detail

// The values of the declarations of a list, in its order, typed as their handles read them.
template <const auto& order>
using Row = decltype (detail::rowType<order> (detail::IndicesOf<order> {}));

// A value for every parameter of a list, typed as its handle reads it and
// starting at the declared default: a preset, what an analysis decided, or
// the defaults themselves, written to the parameters together by
// writeValues. Band families keep no values here.
template <const auto& list>
class Values
{
public:
    template <const auto& declaration>
    constexpr auto& of() noexcept
    {
        return std::get<entryOf<declaration>()> (values);
    }

    template <const auto& declaration>
    constexpr const auto& of() const noexcept
    {
        return std::get<entryOf<declaration>()> (values);
    }

    // Sets the values of the declarations of `order`, a list of some of this
    // list's declarations, from a row in the same order.
    template <const auto& order>
    constexpr void set (const Row<order>& row) noexcept
    {
        [&]<size_t... index> (std::index_sequence<index...>)
        {
            ((of<*std::get<index> (order)>() = std::get<index> (row)), ...);
        }
        (detail::IndicesOf<order> {});
    }

private:
    template <const auto& declaration>
    static constexpr size_t entryOf() noexcept
    {
        constexpr auto place = detail::placeOf<list, declaration>();
        static_assert (place.found(), "the declaration is not in the product's list");
        static_assert (place.field == (size_t) -1, "a band family keeps no values here");
        return place.entry;
    }

    decltype (detail::initialValues<list> (detail::IndicesOf<list> {})) values = detail::initialValues<list> (detail::IndicesOf<list> {});
};

// How written values reach the host: each write as one change gesture, as an
// editor's controls make them, or with no gesture, as a processor writes.
enum class Writing
{
    plain,
    asGestures
};

// Writes the values of the declarations of `order`, a list of some of the
// handles' declarations, one after another in its order; the host hears of
// each as it is written. Allocates nothing.
template <const auto& order, const auto& list>
void writeValues (const Handles<list>& handles, const Values<list>& values, Writing writing)
{
    const auto write = [writing] (const auto& handle, auto value)
    {
        if (writing == Writing::asGestures)
            handle.setAsGesture (value);
        else
            handle.set (value);
    };
    [&]<size_t... index> (std::index_sequence<index...>)
    {
        (write (handles.template of<*std::get<index> (order)>(), values.template of<*std::get<index> (order)>()), ...);
    }
    (detail::IndicesOf<order> {});
}
} // namespace veldra::param
