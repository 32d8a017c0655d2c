// Knob to module for every one of the 138 parameters: each value set through the parameter state,
// as the host or the editor sets it, lands in the field of the module its name says, converted as
// routing converts it, and nowhere else. A parameter wired to a neighbouring module fails twice:
// its own field keeps its old value and the neighbour's changes.

#include "TestHelpers.h"

#include <map>
#include <set>

using namespace testing_helpers;

namespace
{
using Processor = QLMorvaneBassBoosterAudioProcessor;

/** One audio-side field and the value it must hold once its parameter has been set. */
struct Probe
{
    // Serves as the identity of the field: readAllFields keys its map on it and the test sorts own
    // fields from foreign ones by it. Rows that reach the same field must spell it alike, as the
    // four tone rows do with "tone.coefficientsDirty"; under two spellings the field would count
    // as foreign to each row and fail both.
    std::string field;
    // Takes the processor as an argument instead of capturing one, because the table is built once
    // while each test case makes its own processor.
    std::function<double (Processor&)> read;
    // In the field's units, after conversion, so it can differ from the row's value: "mix" set to
    // 37 is expected as 0.37, "phase" set to 1 as 180. Switches and flags are expected as 1.0 or
    // 0.0.
    double expected;
};

/** A parameter, the value set (in its own units) and every field that value must reach. A row
    without probes is a parameter with no audio-side effect. */
struct RoutingRow
{
    // Must match the id in the parameter state exactly; the row is found by it and the parameter
    // looked up with it.
    std::string id;
    // Has to differ from the parameter's default, which the test asserts. That is why several
    // switches, such as "wobblerMonoSplit", are set to 0 and not to 1.
    float value;
    // Side effects belong here too: a changed flag the parameter raises must be listed beside the
    // value itself, or the test reports it as a foreign field that moved. Left empty, the row
    // still checks that none of the table's fields change.
    std::vector<Probe> probes;
};

// The gains and mix live in the frame of a chain module, and on the module itself for the
// Bass Stack, the Sub Engine and Enhance.
template <typename Module>
auto frameOf (Module& module) -> decltype ((module.frame))
{
    // The doubled parentheses in the return type make it a reference to the member; with single
    // ones it would be the plain member type and the frame would be returned by value. Naming the
    // member in the signature also drops this template from overload resolution for a type that
    // has no frame.
    return module.frame;
}
// These three return the module itself, so callers can read the gains and mix the same way for
// every module. They must stay ahead of commonRows, whose call to frameOf finds by ordinary lookup
// only the overloads declared before it.
BassStackModule& frameOf (BassStackModule& module) { return module; }
SubEngineModule& frameOf (SubEngineModule& module) { return module; }
EnhanceModule& frameOf (EnhanceModule& module) { return module; }

/** The In, Out and Mix rows every module has. */
template <typename Module>
std::vector<RoutingRow> commonRows (const std::string& prefix, Module Processor::*module)
{
    // The lambdas capture the pointer to member by value and apply it to whichever processor is
    // passed in later, so the rows outlive this call. The field name is made from the prefix alone
    // and does not show whether the value sits in a frame. Mix is a percentage on the parameter
    // and a fraction in the field: 37 becomes 0.37.
    return {
        {prefix + "In",
         -7.5f,
         {{prefix + ".inputGainDb", [module] (Processor& p) { return (double) frameOf (p.*module).inputGainDb.load(); },
           -7.5}}},
        {prefix + "Out",
         4.25f,
         {{prefix + ".outputGainDb",
           [module] (Processor& p) { return (double) frameOf (p.*module).outputGainDb.load(); }, 4.25}}},
        {prefix + "Mix",
         37.0f,
         {{prefix + ".mix", [module] (Processor& p) { return (double) frameOf (p.*module).mix.load(); }, 0.37}}},
    };
}

// Lets the table's lambdas return whatever type the field holds, float, int or bool, and converts
// the result to double in one place, so that all fields can be stored and compared alike.
template <typename Field>
Probe probe (const std::string& field, Field read, double expected)
{
    // The callable is copied into the closure because the probe is kept in the table long after
    // the argument is gone.
    return {field, [read] (Processor& p) { return (double) read (p); }, expected};
}

// Builds the table in two steps: first the rows particular to one parameter, written out by hand,
// then the In, Out and Mix rows generated for each module.
std::vector<RoutingRow> allRows()
{
    // Most rows reach one field, but some fan out: "monoFreq" must arrive in four mono splits and
    // in the width module's bass mono. Derived fields are probed beside their source:
    // "exciteAmount" at 84 gives an amount of 84 and a target of 0.84 x 0.95238..., which is 0.8.
    // When a parameter comes to set a further field that the table reads, that field has to be
    // added to its row.
    std::vector<RoutingRow> rows{
        {"pageNum", 4.0f, {}},
        {"input",
         6.0f,
         {probe (
             "inputGainDb", [] (Processor& p) { return p.inputGainDb.load(); }, 6.0)}},
        {"output",
         -12.5f,
         {probe (
             "outputGainDb", [] (Processor& p) { return p.outputGainDb.load(); }, -12.5)}},
        {"mix",
         37.0f,
         {probe (
             "mix", [] (Processor& p) { return p.mix.load(); }, 0.37)}},
        {"monoFreq",
         215.0f,
         {probe (
              "wobbler.monoSplitFrequency", [] (Processor& p) { return p.wobbler.getMonoSplitFrequency(); }, 215.0),
          probe (
              "rumbler.monoSplitFrequency", [] (Processor& p) { return p.rumbler.getMonoSplitFrequency(); }, 215.0),
          probe (
              "shaker.monoSplitFrequency", [] (Processor& p) { return p.shaker.getMonoSplitFrequency(); }, 215.0),
          probe (
              "phased.monoSplitFrequency", [] (Processor& p) { return p.phased.getMonoSplitFrequency(); }, 215.0),
          probe (
              "width.bassMonoFrequency", [] (Processor& p) { return p.width.bassMonoFrequency.load(); }, 215.0)}},
        // "quality" and "bassStackQuality" both set the Bass Stack's quality.
        {"quality",
         1.0f,
         {probe (
             "bassStack.quality", [] (Processor& p) { return p.bassStack.quality.load(); }, 1.0)}},
        {"phase",
         1.0f,
         {probe (
             "phaseDegrees", [] (Processor& p) { return p.phaseDegrees.load(); }, 180.0)}},
        {"oversample",
         2.0f,
         {probe (
             "oversamplingOrder", [] (Processor& p) { return p.oversamplingOrder.load(); }, 2.0)}},
        {"analog",
         1.0f,
         {probe (
             "analogOn", [] (Processor& p) { return p.analogOn.load(); }, 1.0)}},
        {"bypass",
         1.0f,
         {probe (
             "bypassOn", [] (Processor& p) { return p.bypassOn.load(); }, 1.0)}},

        {"bassStackOct",
         2.0f,
         {probe (
             "bassStack.octave", [] (Processor& p) { return p.bassStack.octave.load(); }, 2.0)}},
        {"bassStackQuality",
         1.0f,
         {probe (
             "bassStack.quality", [] (Processor& p) { return p.bassStack.quality.load(); }, 1.0)}},
        {"bassStackSolo",
         1.0f,
         {probe (
             "bassStack.solo", [] (Processor& p) { return p.bassStack.solo.load(); }, 1.0)}},

        {"subEngineSpd",
         87.5f,
         {probe (
              "subEngine.glideMs", [] (Processor& p) { return p.subEngine.glideMs.load(); }, 87.5),
          probe (
              "subEngine.glideChanged", [] (Processor& p) { return p.subEngine.glideChanged.load(); }, 1.0)}},
        {"subEngineQuality", 1.0f, {}},
        {"subEngineWave",
         4.0f,
         {probe (
             "subEngine.wave", [] (Processor& p) { return p.subEngine.wave.load(); }, 4.0)}},
        {"subEngineSolo",
         1.0f,
         {probe (
             "subEngine.solo", [] (Processor& p) { return p.subEngine.solo.load(); }, 1.0)}},

        {"wobblerRate",
         7.13f,
         {probe (
             "wobbler.rate", [] (Processor& p) { return p.wobbler.rate.load(); }, 7.13)}},
        {"wobblerQuality", 1.0f, {}},
        {"wobblerMonoSplit",
         0.0f,
         {probe (
             "wobbler.monoSplitEnabled", [] (Processor& p) { return p.wobbler.monoSplitEnabled.load(); }, 0.0)}},
        {"wobblerDepth",
         41.0f,
         {probe (
             "wobbler.depth", [] (Processor& p) { return p.wobbler.depth.load(); }, 41.0)}},

        {"rumblerRate",
         11.5f,
         {probe (
             "rumbler.rate", [] (Processor& p) { return p.rumbler.rate.load(); }, 11.5)}},
        {"rumblerQuality", 1.0f, {}},
        {"rumblerMonoSplit",
         0.0f,
         {probe (
             "rumbler.monoSplitEnabled", [] (Processor& p) { return p.rumbler.monoSplitEnabled.load(); }, 0.0)}},
        {"rumblerDepth",
         63.0f,
         {probe (
             "rumbler.depth", [] (Processor& p) { return p.rumbler.depth.load(); }, 63.0)}},

        {"shakerRate",
         0.77f,
         {probe (
             "shaker.rate", [] (Processor& p) { return p.shaker.rate.load(); }, 0.77)}},
        {"shakerQuality", 1.0f, {}},
        {"shakerMonoSplit",
         0.0f,
         {probe (
             "shaker.monoSplitEnabled", [] (Processor& p) { return p.shaker.monoSplitEnabled.load(); }, 0.0)}},
        {"shakerDepth",
         28.0f,
         {probe (
             "shaker.depth", [] (Processor& p) { return p.shaker.depth.load(); }, 28.0)}},

        {"enhanceFreq",
         155.0f,
         {probe (
             "enhance.frequency", [] (Processor& p) { return p.enhance.frequency.load(); }, 155.0)}},
        {"enhanceDrive",
         13.5f,
         {probe (
             "enhance.drive", [] (Processor& p) { return p.enhance.drive.load(); }, 13.5)}},

        {"phasedRate",
         2.22f,
         {probe (
             "phased.rate", [] (Processor& p) { return p.phased.rate.load(); }, 2.22)}},
        {"phasedDepth",
         12.0f,
         {probe (
             "phased.depth", [] (Processor& p) { return p.phased.depth.load(); }, 12.0)}},
        {"phasedFeedback",
         81.0f,
         {probe (
             "phased.feedback", [] (Processor& p) { return p.phased.feedback.load(); }, 81.0)}},
        {"phasedMonoSplit",
         0.0f,
         {probe (
             "phased.monoSplitEnabled", [] (Processor& p) { return p.phased.monoSplitEnabled.load(); }, 0.0)}},

        {"warmthDrive",
         91.0f,
         {probe (
             "warmth.drive", [] (Processor& p) { return p.warmth.drive.load(); }, 91.0)}},

        {"balanceTilt",
         -64.0f,
         {probe (
             "balance.tilt", [] (Processor& p) { return p.balance.tilt.load(); }, -64.0)}},
        {"balanceFreq",
         2500.0f,
         {probe (
             "balance.frequency", [] (Processor& p) { return p.balance.frequency.load(); }, 2500.0)}},
        {"balanceHP",
         1.0f,
         {probe (
             "balance.highPassEnabled", [] (Processor& p) { return p.balance.highPassEnabled.load(); }, 1.0)}},
        {"balanceLP",
         1.0f,
         {probe (
             "balance.lowPassEnabled", [] (Processor& p) { return p.balance.lowPassEnabled.load(); }, 1.0)}},

        {"toneBassGain",
         -3.5f,
         {probe (
              "tone.bassGainDb", [] (Processor& p) { return p.tone.bassGainDb.load(); }, -3.5),
          probe (
              "tone.coefficientsDirty", [] (Processor& p) { return p.tone.coefficientsDirty.load(); }, 1.0)}},
        {"toneBassFreq",
         2.0f,
         {probe (
              "tone.bassFrequencyIndex", [] (Processor& p) { return p.tone.bassFrequencyIndex.load(); }, 2.0),
          probe (
              "tone.coefficientsDirty", [] (Processor& p) { return p.tone.coefficientsDirty.load(); }, 1.0)}},
        {"toneHighGain",
         5.0f,
         {probe (
              "tone.highGainDb", [] (Processor& p) { return p.tone.highGainDb.load(); }, 5.0),
          probe (
              "tone.coefficientsDirty", [] (Processor& p) { return p.tone.coefficientsDirty.load(); }, 1.0)}},
        {"toneHighFreq",
         4.0f,
         {probe (
              "tone.highFrequencyIndex", [] (Processor& p) { return p.tone.highFrequencyIndex.load(); }, 4.0),
          probe (
              "tone.coefficientsDirty", [] (Processor& p) { return p.tone.coefficientsDirty.load(); }, 1.0)}},

        {"exciteAmount",
         84.0f,
         {probe (
              "excite.amount", [] (Processor& p) { return p.excite.amount.load(); }, 84.0),
          probe (
              "excite.amountTarget", [] (Processor& p) { return p.excite.amountTarget.load(); },
              0.84 * 0.9523809523809523)}},
        {"exciteArea",
         66.0f,
         {probe (
              "excite.area", [] (Processor& p) { return p.excite.area.load(); }, 66.0),
          probe (
              "excite.areaFraction", [] (Processor& p) { return p.excite.areaFraction.load(); }, 0.66)}},

        {"bitcrushBits",
         5.5f,
         {probe (
             "bitcrush.bits", [] (Processor& p) { return p.bitcrush.bits.load(); }, 5.5)}},

        {"degradeAmount",
         47.0f,
         {probe (
             "degrade.amount", [] (Processor& p) { return p.degrade.amount.load(); }, 47.0)}},
        {"degradeSmooth",
         0.0f,
         {probe (
             "degrade.smooth", [] (Processor& p) { return p.degrade.smooth.load(); }, 0.0)}},

        {"tapeDrive",
         19.0f,
         {probe (
             "tape.drive", [] (Processor& p) { return p.tape.drive.load(); }, 19.0)}},
        {"tapeType",
         2.0f,
         {probe (
             "tape.type", [] (Processor& p) { return p.tape.type.load(); }, 2.0)}},

        {"oddSatDrive",
         73.0f,
         {probe (
             "oddSat.drive", [] (Processor& p) { return p.oddSat.drive.load(); }, 73.0)}},
        {"evenSatDrive",
         27.0f,
         {probe (
             "evenSat.drive", [] (Processor& p) { return p.evenSat.drive.load(); }, 27.0)}},

        {"widthAmount",
         163.0f,
         {probe (
             "width.amount", [] (Processor& p) { return p.width.amount.load(); }, 163.0)}},
        {"widthBassMono",
         0.0f,
         {probe (
             "width.bassMono", [] (Processor& p) { return p.width.bassMono.load(); }, 0.0)}},

        {"loPassFreq",
         1234.0f,
         {probe (
             "loPass.frequency", [] (Processor& p) { return p.loPass.frequency.load(); }, 1234.0)}},
        {"loPassRes",
         66.5f,
         {probe (
             "loPass.resonance", [] (Processor& p) { return p.loPass.resonance.load(); }, 66.5)}},

        {"loShelfGain",
         -9.5f,
         {probe (
              "loShelf.gainDb", [] (Processor& p) { return p.loShelf.gainDb.load(); }, -9.5),
          probe (
              "loShelf.coefficientsDirty", [] (Processor& p) { return p.loShelf.coefficientsDirty.load(); }, 1.0)}},
        {"loShelfFreq",
         222.0f,
         {probe (
              "loShelf.frequency", [] (Processor& p) { return p.loShelf.frequency.load(); }, 222.0),
          probe (
              "loShelf.coefficientsDirty", [] (Processor& p) { return p.loShelf.coefficientsDirty.load(); }, 1.0)}},

        {"loBandGain",
         7.5f,
         {probe (
              "loBand.gainDb", [] (Processor& p) { return p.loBand.gainDb.load(); }, 7.5),
          probe (
              "loBand.coefficientsDirty", [] (Processor& p) { return p.loBand.coefficientsDirty.load(); }, 1.0)}},
        {"loBandFreq",
         333.0f,
         {probe (
              "loBand.frequency", [] (Processor& p) { return p.loBand.frequency.load(); }, 333.0),
          probe (
              "loBand.coefficientsDirty", [] (Processor& p) { return p.loBand.coefficientsDirty.load(); }, 1.0)}},
        {"loBandQ",
         2.4f,
         {probe (
              "loBand.q", [] (Processor& p) { return p.loBand.q.load(); }, 2.4),
          probe (
              "loBand.coefficientsDirty", [] (Processor& p) { return p.loBand.coefficientsDirty.load(); }, 1.0)}},

        {"fetCompDrive",
         31.0f,
         {probe (
              "fetComp.drive", [] (Processor& p) { return p.fetComp.drive.load(); }, 31.0),
          probe (
              "fetComp.coefficientsDirty", [] (Processor& p) { return p.fetComp.coefficientsDirty.load(); }, 1.0)}},
        {"fetCompRatio",
         3.0f,
         {probe (
              "fetComp.ratioIndex", [] (Processor& p) { return p.fetComp.ratioIndex.load(); }, 3.0),
          probe (
              "fetComp.coefficientsDirty", [] (Processor& p) { return p.fetComp.coefficientsDirty.load(); }, 1.0)}},
        {"fetCompAttack",
         12.0f,
         {probe (
              "fetComp.attack", [] (Processor& p) { return p.fetComp.attack.load(); }, 12.0),
          probe (
              "fetComp.coefficientsDirty", [] (Processor& p) { return p.fetComp.coefficientsDirty.load(); }, 1.0)}},
        {"fetCompRelease",
         88.0f,
         {probe (
              "fetComp.release", [] (Processor& p) { return p.fetComp.release.load(); }, 88.0),
          probe (
              "fetComp.coefficientsDirty", [] (Processor& p) { return p.fetComp.coefficientsDirty.load(); }, 1.0)}},

        {"optoCompPeak",
         75.0f,
         {probe (
             "optoComp.peak", [] (Processor& p) { return p.optoComp.peak.load(); }, 75.0)}},

        {"limitCeiling",
         -9.0f,
         {probe (
             "limit.ceilingDb", [] (Processor& p) { return p.limit.ceilingDb.load(); }, -9.0)}},
        {"limitCurve",
         3.0f,
         {probe (
             "limit.curve", [] (Processor& p) { return p.limit.curve.load(); }, 3.0)}},
    };

    // Rows are looked up by id, so the order in which they are appended carries no meaning.
    const auto add = [&rows] (std::vector<RoutingRow> more) { rows.insert (rows.end(), more.begin(), more.end()); };
    // In each call the prefix and the member pointer must name the same module. The prefix yields
    // the parameter ids ("bassStackIn") and the field names ("bassStack.inputGainDb"), while the
    // pointer decides which module is really read; a mismatched pair would make the probes watch a
    // module that the parameter does not set.
    add (commonRows ("bassStack", &Processor::bassStack));
    add (commonRows ("subEngine", &Processor::subEngine));
    add (commonRows ("wobbler", &Processor::wobbler));
    add (commonRows ("rumbler", &Processor::rumbler));
    add (commonRows ("shaker", &Processor::shaker));
    add (commonRows ("enhance", &Processor::enhance));
    add (commonRows ("phased", &Processor::phased));
    add (commonRows ("warmth", &Processor::warmth));
    add (commonRows ("balance", &Processor::balance));
    add (commonRows ("tone", &Processor::tone));
    add (commonRows ("excite", &Processor::excite));
    add (commonRows ("bitcrush", &Processor::bitcrush));
    add (commonRows ("degrade", &Processor::degrade));
    add (commonRows ("tape", &Processor::tape));
    add (commonRows ("oddSat", &Processor::oddSat));
    add (commonRows ("evenSat", &Processor::evenSat));
    add (commonRows ("width", &Processor::width));
    add (commonRows ("loPass", &Processor::loPass));
    add (commonRows ("loShelf", &Processor::loShelf));
    add (commonRows ("loBand", &Processor::loBand));
    add (commonRows ("fetComp", &Processor::fetComp));
    add (commonRows ("optoComp", &Processor::optoComp));
    add (commonRows ("limit", &Processor::limit));
    // The 23 modules give 3 rows each, 69 in all, and with the 69 written out above they make the
    // 138 that HasOneRowForEachOfTheParameters asks for.
    return rows;
}

const std::vector<RoutingRow>& routingTable()
{
    // Built on the first call and shared from then on, so references and iterators into the table
    // stay valid for the whole run and the many cases do not rebuild it.
    static const auto rows = allRows();
    return rows;
}

/** Every field some parameter reaches, by name, read from one processor. */
std::map<std::string, double> readAllFields (Processor& processor)
{
    std::map<std::string, double> values;
    // A field that several rows probe is read once for each of them and ends as a single entry,
    // since the name is the key. "bassStack.quality", reached by two rows, is one example.
    for (const auto& row : routingTable())
        for (const auto& p : row.probes)
            values[p.field] = p.read (processor);
    return values;
}

// Guards the table itself: the routing cases below can only be trusted to cover every parameter if
// the ids in the table and the declared ids are the same set.
TEST (ParameterRoutingTable, HasOneRowForEachOfTheParameters)
{
    std::set<std::string> ids;
    // A set would swallow a repeated id silently, so the result of each insertion is checked. The
    // lookup by id stops at the first match, and a second row would never be tested.
    for (const auto& row : routingTable())
        EXPECT_TRUE (ids.insert (row.id).second) << row.id << " has two rows";

    std::set<std::string> parameters;
    for (const auto* id : ParameterIds::all())
        parameters.insert (id->toStdString());
    // Comparing the sets alone would pass if a parameter and its row were added or removed
    // together; the fixed count makes such a change show until the number here is updated as well.
    EXPECT_EQ (parameters.size(), 138u);
    // Fails in both directions: for a parameter without a row and for a row whose id is not
    // declared.
    EXPECT_EQ (ids, parameters);
}

// Parameterised on the id and not on the row, so a declared parameter without a row still gets a
// case of its own, which then fails at the lookup.
class ParameterReachesItsModule : public ::testing::TestWithParam<std::string>
{
};

// Works by difference: all fields are read, one parameter is set, and all are read again. The
// row's own fields must hold their expected values and the others must be exactly as before.
TEST_P (ParameterReachesItsModule, ValueLandsInItsOwnFieldAndNoOther)
{
    const auto& rows = routingTable();
    const auto row = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.id == GetParam(); });
    // Fatal on purpose, as the iterator is dereferenced from here on.
    ASSERT_NE (row, rows.end());

    // A new processor for each case keeps values set by one case out of the next. It is neither
    // prepared nor given audio in this test, which looks only at what setting the parameter does
    // to the fields.
    Processor processor;
    auto* parameter = processor.parameters.getParameter (row->id);
    // The parameter state returns null for an id it does not know, and the next check calls
    // through this pointer.
    ASSERT_NE (parameter, nullptr);
    // The value set must differ from the default, or the test would prove nothing.
    ASSERT_NE (parameter->convertTo0to1 (row->value), parameter->getDefaultValue()) << row->id;

    // Construction pushed every value once; lower the changed flags so each row shows its own.
    for (auto* flag :
         {&processor.tone.coefficientsDirty, &processor.loShelf.coefficientsDirty, &processor.loBand.coefficientsDirty,
          &processor.fetComp.coefficientsDirty, &processor.subEngine.glideChanged})
        flag->store (false);

    // Has to come after the flags are lowered. Taken earlier, the snapshot could hold raised
    // flags, and the lowering itself would then show up as a change in rows that do not own them.
    const auto before = readAllFields (processor);
    setParameter (processor, row->id, row->value);
    const auto after = readAllFields (processor);

    // Stays empty for a row without probes, such as "pageNum", and the loop over all fields then
    // requires every one of them to be unchanged.
    std::set<std::string> own;
    for (const auto& p : row->probes)
    {
        own.insert (p.field);
        // The tolerance is absolute up to a magnitude of 1 and relative above it: 0.37 may be off
        // by 0.00001, 2500 by 0.025. It absorbs single-precision rounding, since a value like 7.13
        // has no exact float and differs slightly from the double it is compared with.
        EXPECT_NEAR (p.read (processor), p.expected, 1.0e-5 * juce::jmax (1.0, std::abs (p.expected)))
            << row->id << " -> " << p.field;
    }
    // Both snapshots come from the same table and so have the same keys, which is why before.at
    // cannot throw here.
    for (const auto& [field, value] : after)
    {
        if (own.count (field) == 0)
        {
            // Compared exactly, unlike the row's own fields: a value nobody wrote reads back
            // identical, so even the smallest difference means that something stored to it.
            EXPECT_EQ (value, before.at (field)) << row->id << " also changed " << field;
        }
    }
}

// Takes the ids from the declared list and not from the table, which would leave out the very
// parameters whose rows were forgotten.
std::vector<std::string> routedIds()
{
    std::vector<std::string> ids;
    for (const auto* id : ParameterIds::all())
        ids.push_back (id->toStdString());
    return ids;
}

// Each id doubles as the name of its case, so a failing parameter can be read off the report and
// run alone with a filter. GoogleTest accepts only letters, digits and underscores in such names
// and requires them to be unique, so the ids have to keep to that.
INSTANTIATE_TEST_SUITE_P (AllParameters, ParameterReachesItsModule, ::testing::ValuesIn (routedIds()),
                          [] (const ::testing::TestParamInfo<std::string>& testInfo) { return testInfo.param; });
} // namespace
