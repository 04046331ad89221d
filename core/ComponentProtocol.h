#pragma once
// The component operations as data. core/ComponentOperations.def lists every virtual operation of
// CInst after the destructor and the two texts, in slot order, one row each. The declarations of
// CInst, its neutral base behaviours, the forwarding across module borders, the operations the
// connectors and links carry and the forwarding test are expanded from those rows, so the list is
// written once. A component class still overrides single operations by hand.
//
// A file that expands the table defines QM_OPERATION, QM_PROTOCOL or both and includes the table,
// which leaves both undefined again; a row macro left undefined expands to nothing.
//
// QM_OPERATION(name, result, params, neutral, base)
//   an operation a component answers for itself.
// QM_PROTOCOL(name, result, params, neutral, base, args, direction, border, message,
//             carrier, carrierParams, carrierArgs, input, output, link)
//   an operation that travels between components through connectors and links.
//
// Columns:
//   params         the parameter list; the connector index is always named index
//   neutral        what a neutral base returns; empty for void results and where base is Own
//   base           Neutral (the base does nothing and answers neutral) or Own (written by hand)
//   args           params as arguments: how a connector hands the operation to its owner
//   direction      Pull (R2L_: from an input toward its sources) or Push (L2R_ and T_Event: from an
//                  output toward its targets)
//   border         Forwarded: a module hands a pull at output i to output port i and a push at
//                  input i to input port i, each port on to the module connector it serves;
//                  ForwardedOwn: the same, written by hand where a border class does more;
//                  Stays: the operation does not cross a module border
//   message        the operation named by a port that serves no module connector; several name
//                  another operation, the texts users have always seen; nullptr shows nothing
//   carrier        the connector and link operation that carries it (an output's trigger is Send)
//   carrierParams  its parameters: params without the index
//   carrierArgs    its arguments
//   input          what an input connector does with it: ToOwner (a push from a link goes to the
//                  owner with the input's index), FirstSource (asks the first link's source),
//                  FirstLink (asks the first link), EachLink (every link in list order), Own
//                  (written by hand), Absent
//   output         what an output connector does: ToOwner (a pull goes to the owner with the
//                  output's index), EachLink, Own, Absent
//   link           what a link does: ToTarget or ToSource (hands it to that end; neutral without
//                  one), Own, Absent
//
// Every row keeps the answer neutral where an end is missing: 0, 0.0, false, null, an empty string
// or nothing.

// Selections by column value: each keeps its arguments for the values it is named after.
#define QM_IF_NEUTRAL_Neutral(...) __VA_ARGS__
#define QM_IF_NEUTRAL_Own(...)

#define QM_IF_PULL_Pull(...) __VA_ARGS__
#define QM_IF_PULL_Push(...)
#define QM_IF_PUSH_Pull(...)
#define QM_IF_PUSH_Push(...) __VA_ARGS__

#define QM_IF_CROSSES_Forwarded(...) __VA_ARGS__
#define QM_IF_CROSSES_ForwardedOwn(...) __VA_ARGS__
#define QM_IF_CROSSES_Stays(...)
#define QM_IF_FORWARDED_Forwarded(...) __VA_ARGS__
#define QM_IF_FORWARDED_ForwardedOwn(...)
#define QM_IF_FORWARDED_Stays(...)

// The carrier kinds that are expanded from the table: every one but Own and Absent.
#define QM_IF_CARRIED_ToOwner(...) __VA_ARGS__
#define QM_IF_CARRIED_FirstSource(...) __VA_ARGS__
#define QM_IF_CARRIED_FirstLink(...) __VA_ARGS__
#define QM_IF_CARRIED_EachLink(...) __VA_ARGS__
#define QM_IF_CARRIED_ToTarget(...) __VA_ARGS__
#define QM_IF_CARRIED_ToSource(...) __VA_ARGS__
#define QM_IF_CARRIED_Own(...)
#define QM_IF_CARRIED_Absent(...)

// An argument list after a leading argument: "(a, b)" gives ", a, b" and "()" nothing.
#define QM_AND_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
// An argument list without its parentheses.
#define QM_ARGS(...) __VA_ARGS__
