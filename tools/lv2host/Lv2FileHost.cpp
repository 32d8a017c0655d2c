// A small LV2 host on lilv that runs a plug-in over a sound file, block by block, as a DAW's
// offline render would: it offers the features JUCE-built LV2 plug-ins require (URID map,
// options with bounded block lengths), sets parameters through patch messages, lets a change
// of latency settle, then processes the file and prints the reported latency.
// Usage: MorvaneLv2FileHost <plug-in URI> <in.wav> <out.wav> [--block N] [--set parameter=value]...
//            [--choose parameter=label]... [--state-out file.xml]
//        MorvaneLv2FileHost <plug-in URI> --scale-points
// Parameters are named by their identifier under the plug-in's URI ("<uri>:<id>"). --choose picks
// a step as a host's menu does: the scale point with that label in the bundle's data, whose value
// it sends. --state-out writes the state the plug-in saves after the file, as XML. --scale-points
// prints each parameter that has scale points, a line each, fields separated by tabs: identifier,
// minimum, maximum, then every point's value and label in order of value.

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Numbers URIs for the host and the plug-in alike. An id is the URI's index in names, so the two
// containers must grow together. The empty first name keeps 0 out of use, since LV2 reserves 0 for
// "no URID".
struct UridMap
{
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> names{""};

    // Static with a handle because LV2 takes a plain C callback; the handle must point at a
    // UridMap. The next free id is offered to emplace, which keeps the old entry when the URI is
    // already known: the first URI gets 1, the second 2, and the first asked again still gives 1.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& self = *static_cast<UridMap*> (handle);
        auto [it, added] = self.ids.emplace (uri, (LV2_URID) self.names.size());
        if (added)
            self.names.emplace_back (uri);
        return it->second;
    }

    // The reverse lookup is a plain index into names: an id that was never handed out gives null,
    // and 0 gives the empty placeholder.
    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID id)
    {
        auto& self = *static_cast<UridMap*> (handle);
        return id < self.names.size() ? self.names[id].c_str() : nullptr;
    }

    // Lets the host's own code number URIs through the same table as the plug-in, so both sides
    // agree on the ids in options and messages.
    LV2_URID operator() (const char* uri) { return map (this, uri); }
};

enum class Kind
{
    audioIn,
    audioOut,
    controlIn,
    controlOut,
    atomIn,
    atomOut,
    other
};

// What the host keeps for one port, at the port's own index. The plug-in is given the addresses of
// control and of atom's data, so neither the list of ports nor an atom buffer may be resized once
// the ports are connected.
struct Port
{
    Kind kind = Kind::other;
    float control = 0.0f;
    std::vector<std::uint8_t> atom; // sequence buffer, 64-bit aligned through its size
    // Counted separately for inputs and outputs, in port order; it is also the channel's place in
    // an interleaved frame of the file.
    int audioChannel = 0;
    bool reportsLatency = false;
};

// Returns the exit code, so that a caller can report and leave in one statement.
int fail (const std::string& message)
{
    std::fprintf (stderr, "MorvaneLv2FileHost: %s\n", message.c_str());
    return 1;
}

struct ScalePoint
{
    float value;
    std::string label;
};

// A parameter's scale points from the bundle's data, in order of value as a host lists them.
std::vector<ScalePoint> scalePointsOf (LilvWorld* world, const LilvNode* parameter)
{
    // lilv looks predicates up as nodes, which belong to the caller and are freed below, while the
    // points reached through the found collection belong to that collection.
    LilvNode* scalePoint = lilv_new_uri (world, LV2_CORE__scalePoint);
    LilvNode* value = lilv_new_uri (world, LILV_NS_RDF "value");
    LilvNode* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    std::vector<ScalePoint> points;
    LilvNodes* found = lilv_world_find_nodes (world, parameter, scalePoint, nullptr);
    LILV_FOREACH (nodes, i, found)
    {
        const LilvNode* point = lilv_nodes_get (found, i);
        LilvNode* pointValue = lilv_world_get (world, point, value, nullptr);
        LilvNode* pointLabel = lilv_world_get (world, point, label, nullptr);
        // A point counts only with both a value and a label. The label is copied into a
        // std::string here, before its node is freed.
        if (pointValue != nullptr && pointLabel != nullptr)
            points.push_back ({lilv_node_as_float (pointValue), lilv_node_as_string (pointLabel)});
        lilv_node_free (pointValue);
        lilv_node_free (pointLabel);
    }
    lilv_nodes_free (found);
    for (auto* node : {scalePoint, value, label})
        lilv_node_free (node);
    std::sort (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.value < b.value; });
    return points;
}

// Reads one number stated about a subject in the bundle's data. A missing statement gives NAN
// rather than 0, so a listing shows "nan" instead of a bound that looks real.
float numberOf (LilvWorld* world, const LilvNode* subject, const char* predicateUri)
{
    LilvNode* predicate = lilv_new_uri (world, predicateUri);
    LilvNode* found = lilv_world_get (world, subject, predicate, nullptr);
    const float number = found != nullptr ? lilv_node_as_float (found) : NAN;
    lilv_node_free (found);
    lilv_node_free (predicate);
    return number;
}

// Finds the parameters through the plug-in's patch:writable statements, as they are properties set
// by message and not control ports. A parameter with a minimum of 0, a maximum of 1 and points Off
// and On prints as its identifier, 0, 1, 0, Off, 1, On, with tabs between.
int printScalePoints (LilvWorld* world, const LilvPlugin* plugin, const std::string& uri)
{
    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNodes* parameters = lilv_plugin_get_value (plugin, writable);
    std::map<std::string, std::string> lines; // by identifier, so the listing reads the same every run
    LILV_FOREACH (nodes, i, parameters)
    {
        const LilvNode* parameter = lilv_nodes_get (parameters, i);
        const auto points = scalePointsOf (world, parameter);
        // Parameters without scale points are left out of the listing altogether.
        if (points.empty())
            continue;
        char number[64];
        std::string line;
        for (const char* bound : {LV2_CORE__minimum, LV2_CORE__maximum})
        {
            std::snprintf (number, sizeof (number), "\t%g", numberOf (world, parameter, bound));
            line += number;
        }
        for (const auto& point : points)
        {
            std::snprintf (number, sizeof (number), "\t%g\t", point.value);
            line += number + point.label;
        }
        const std::string id = lilv_node_as_uri (parameter);
        // Strips the plug-in's URI and the colon: with the URI "urn:x", "urn:x:gain" is compared
        // over its first 6 characters and listed as "gain". A parameter named under another URI
        // keeps its full name.
        lines[id.compare (0, uri.size() + 1, uri + ":") == 0 ? id.substr (uri.size() + 1) : id] = line;
    }
    lilv_nodes_free (parameters);
    lilv_node_free (writable);
    for (const auto& [id, line] : lines)
        std::printf ("%s%s\n", id.c_str(), line.c_str());
    return 0;
}

// JUCE's LV2 plug-ins save their state as one string: JUCE's own base-64 form ("<bytes>." and
// six bits a character, lowest first) of the processor's state, which here is JUCE's binary XML
// wrapper (a magic number, the text's length, the XML).
std::string xmlOfJuceState (const std::string& text)
{
    // A character's position is its six-bit value: '.' is 0, 'A' is 1 and '+' is 63.
    static const std::string digits = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    // The first dot ends the byte count; later dots are digits of value 0, so the search must not
    // run from the end.
    const auto dot = text.find ('.');
    if (dot == std::string::npos)
        return {};
    // The bytes start at zero because the loop below only ever sets bits.
    std::vector<std::uint8_t> bytes (std::strtoul (text.c_str(), nullptr, 10));
    for (size_t i = dot + 1; i < text.size(); ++i)
    {
        const auto digit = digits.find (text[i]);
        if (digit == std::string::npos)
            return {};
        for (size_t bit = 0; bit < 6; ++bit)
        {
            // The bit's place in the whole stream, so a digit may straddle two bytes. In "1.BA",
            // 'B' is 2 and sets bit 1, 'A' is 1 and sets bit 6, which makes the single byte 66.
            const auto at = 6 * (i - dot - 1) + bit;
            // The last digit can carry padding bits past the announced count; the bound keeps them
            // from being written beyond the buffer.
            if (((digit >> bit) & 1) != 0 && at / 8 < bytes.size())
                bytes[at / 8] |= (std::uint8_t) (1 << (at % 8));
        }
    }
    const std::uint32_t magic = 0x21324356;
    // At least 8 bytes are needed for the magic number and the length. Both are taken in the
    // machine's own byte order.
    if (bytes.size() < 8 || std::memcmp (bytes.data(), &magic, 4) != 0)
        return {};
    std::uint32_t length = 0;
    std::memcpy (&length, bytes.data() + 4, 4);
    // The stored length is capped by what really follows the 8-byte header: 20 bytes that claim a
    // length of 50 give 12 characters.
    return std::string (reinterpret_cast<const char*> (bytes.data() + 8), std::min<size_t> (length, bytes.size() - 8));
}

// Collects what the plug-in hands over while it saves its state. stringType must be set before the
// save, because store() recognises the text by it.
struct SavedState
{
    LV2_URID stringType;
    std::string text;

    static LV2_State_Status store (LV2_State_Handle handle, uint32_t, const void* value, size_t size, uint32_t type,
                                   uint32_t)
    {
        auto& self = *static_cast<SavedState*> (handle);
        // An LV2 string's size counts its closing zero, which is dropped here; a size of 0 is kept
        // out because taking 1 from it would wrap round. Values of other types are passed over yet
        // still answered with success, and a later string replaces an earlier one.
        if (type == self.stringType && size > 0)
            self.text.assign (static_cast<const char*> (value), size - 1);
        return LV2_STATE_SUCCESS;
    }
};
} // namespace

int main (int argc, char** argv)
{
    // Listing needs exactly the URI and the flag; any other call with fewer than three arguments
    // gets the usage text.
    const bool listing = argc == 3 && std::strcmp (argv[2], "--scale-points") == 0;
    if (argc < 4 && ! listing)
        return fail ("usage: MorvaneLv2FileHost <uri> <in.wav> <out.wav> [--block N] [--set id=value]... "
                     "[--choose id=label]... [--state-out file.xml] | <uri> --scale-points");

    const std::string uri = argv[1];

    // The world owns the plug-in descriptions found below, so it has to stay until the instance
    // and the nodes have been freed.
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world); // follows LV2_PATH
    LilvNode* uriNode = lilv_new_uri (world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    if (plugin == nullptr)
        return fail ("plug-in not found: " + uri);
    // Listing works from the bundle's data alone and leaves before the plug-in is instantiated.
    if (listing)
    {
        const int result = printScalePoints (world, plugin, uri);
        lilv_node_free (uriNode);
        lilv_world_free (world);
        return result;
    }

    int blockSize = 512;
    std::string stateOut;
    std::vector<std::pair<std::string, float>> settings;
    // Options start after the three fixed arguments and are read in pairs, a name and its value.
    for (int i = 4; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];
        // Splits at the first '=', so a label given to --choose may contain that sign itself. A
        // --set or --choose without one ends in the unknown-option branch.
        const auto equals = value.find ('=');
        // atoi gives 0 for text that is no number, which becomes a block of 1 frame; a block of 0
        // would keep the loops below from advancing.
        if (option == "--block")
            blockSize = std::max (1, std::atoi (value.c_str()));
        else if (option == "--state-out")
            stateOut = value;
        else if (option == "--set" && equals != std::string::npos)
            settings.emplace_back (value.substr (0, equals), std::strtof (value.c_str() + equals + 1, nullptr));
        else if (option == "--choose" && equals != std::string::npos)
        {
            const auto id = value.substr (0, equals), label = value.substr (equals + 1);
            LilvNode* parameter = lilv_new_uri (world, (uri + ":" + id).c_str());
            lilv_plugin_get_num_ports (plugin); // loads the plug-in's data into the world
            const auto points = scalePointsOf (world, parameter);
            lilv_node_free (parameter);
            // The label must match exactly, case included. The value found joins the same list as
            // those from --set, so the order on the command line is the order in which they are
            // sent.
            const auto chosen =
                std::find_if (points.begin(), points.end(), [&] (const auto& point) { return point.label == label; });
            if (chosen == points.end())
                return fail ("no scale point \"" + label + "\" for " + id);
            settings.emplace_back (id, chosen->value);
        }
        else
            return fail ("unknown option " + option);
    }

    // Zeroed because libsndfile expects the format field to be 0 when it opens a file for reading.
    SF_INFO inInfo{};
    SNDFILE* inFile = sf_open (argv[2], SFM_READ, &inInfo);
    if (inFile == nullptr)
        return fail (std::string ("cannot read ") + argv[2]);
    // The whole file is held interleaved: the sample of channel c in frame f lies at f * channels
    // + c.
    std::vector<float> input ((size_t) (inInfo.frames * inInfo.channels));
    sf_readf_float (inFile, input.data(), inInfo.frames);
    sf_close (inFile);
    const double sampleRate = inInfo.samplerate;

    // The features below point at this map, so it must live as long as the instance.
    UridMap urids;
    LV2_URID_Map map{&urids, UridMap::map};
    LV2_URID_Unmap unmap{&urids, UridMap::unmap};
    // The least length is 1 because the file's last block may be short: 1000 frames in blocks of
    // 512 run as 512 and 488.
    const std::int32_t minBlock = 1, maxBlock = blockSize, nominalBlock = blockSize;
    const float rateValue = (float) sampleRate;
    const LV2_URID atomInt = urids (LV2_ATOM__Int), atomFloat = urids (LV2_ATOM__Float);
    // The entries point at the variables above instead of copying them, so those must outlive the
    // instance too. The entry with key 0 and no value ends the list.
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), atomInt, &minBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), atomInt, &maxBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids (LV2_BUF_SIZE__nominalBlockLength), sizeof (std::int32_t), atomInt,
         &nominalBlock},
        {LV2_OPTIONS_INSTANCE, 0, urids (LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &rateValue},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    // A feature's data is a pointer to non-const, hence the cast. The bounded-length feature
    // carries no data: its presence is the message, and the limits come in the options.
    const LV2_Feature mapFeature{LV2_URID__map, &map}, unmapFeature{LV2_URID__unmap, &unmap},
        optionsFeature{LV2_OPTIONS__options, (void*) options},
        boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
    // The null pointer ends the list, which is handed to the plug-in again when its state is
    // saved.
    const LV2_Feature* features[] = {&mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr};

    LilvInstance* instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
        return fail ("instantiation failed");

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* latencyDesignation = lilv_new_uri (world, LV2_CORE__latency);
    LilvNode* reportsLatency = lilv_new_uri (world, LV2_CORE__reportsLatency);
    LilvNode* minimumSize = lilv_new_uri (world, LV2_RESIZE_PORT__minimumSize);
    LilvNode* designationPredicate = lilv_new_uri (world, LV2_CORE__designation);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<Port> ports (numPorts);
    std::vector<std::vector<float>> audioBuffers;
    int audioIns = 0, audioOuts = 0;
    // Sorts the ports by direction and type and prepares their storage. Nothing is connected yet,
    // as the buffers are sized only once the channel counts have been checked.
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        const bool isInput = lilv_port_is_a (plugin, port, inputClass);
        auto& info = ports[p];
        if (lilv_port_is_a (plugin, port, audioClass))
        {
            info.kind = isInput ? Kind::audioIn : Kind::audioOut;
            info.audioChannel = isInput ? audioIns++ : audioOuts++;
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            info.kind = isInput ? Kind::controlIn : Kind::controlOut;
            LilvNode* def = nullptr;
            // Only the default is asked for; a control port that states none starts at 0.
            lilv_port_get_range (plugin, port, &def, nullptr, nullptr);
            info.control = def != nullptr ? lilv_node_as_float (def) : 0.0f;
            lilv_node_free (def);
            // LV2 has two ways to mark a latency port, the reportsLatency property and the latency
            // designation; either one is enough here.
            info.reportsLatency = ! isInput && lilv_port_has_property (plugin, port, reportsLatency);
            if (! isInput)
                if (LilvNode* designation = lilv_port_get (plugin, port, designationPredicate))
                {
                    info.reportsLatency = info.reportsLatency || lilv_node_equals (designation, latencyDesignation);
                    lilv_node_free (designation);
                }
        }
        else if (lilv_port_is_a (plugin, port, atomClass))
        {
            info.kind = isInput ? Kind::atomIn : Kind::atomOut;
            // At least 64 KiB, or more when the plug-in asks for it. The messages for all settings
            // have to fit into an input buffer together, as they go out in one block.
            size_t size = 65536;
            if (LilvNode* minimum = lilv_port_get (plugin, port, minimumSize))
            {
                size = std::max (size, (size_t) lilv_node_as_int (minimum));
                lilv_node_free (minimum);
            }
            info.atom.resize (size);
        }
    }
    const int channels = inInfo.channels;
    // The counts must match exactly, since the audio loops use one channel number for the file,
    // the input buffers and the output buffers. A mono file is therefore refused by a stereo
    // plug-in.
    if (audioIns != channels || audioOuts != channels)
        return fail ("the file has " + std::to_string (channels) + " channels, the plug-in " +
                     std::to_string (audioIns) + " in and " + std::to_string (audioOuts) + " out");

    // Sized for the largest block and never resized afterwards, because the plug-in keeps the
    // addresses it is given below.
    std::vector<std::vector<float>> inBuffers ((size_t) channels, std::vector<float> ((size_t) blockSize)),
        outBuffers ((size_t) channels, std::vector<float> ((size_t) blockSize));
    for (uint32_t p = 0; p < numPorts; ++p)
    {
        auto& info = ports[p];
        // Stays null for a port of a kind this host does not know, which is then connected to
        // nothing.
        void* location = nullptr;
        switch (info.kind)
        {
            case Kind::audioIn: location = inBuffers[(size_t) info.audioChannel].data(); break;
            case Kind::audioOut: location = outBuffers[(size_t) info.audioChannel].data(); break;
            case Kind::controlIn:
            case Kind::controlOut: location = &info.control; break;
            case Kind::atomIn:
            case Kind::atomOut: location = info.atom.data(); break;
            case Kind::other: break;
        }
        // Ports are connected once and hold for every run, so later code changes the contents of
        // the buffers in place.
        lilv_instance_connect_port (instance, p, location);
    }

    const LV2_URID chunkType = urids (LV2_ATOM__Chunk);
    const LV2_URID patchSet = urids (LV2_PATCH__Set), patchProperty = urids (LV2_PATCH__property),
                   patchValue = urids (LV2_PATCH__value);
    LV2_Atom_Forge forge;
    // The forge takes the ids of the atom types from the same map as the plug-in, which makes its
    // messages readable there.
    lv2_atom_forge_init (&forge, &map);

    // Each run: the input sequence holds the pending patch messages, the output gets room.
    auto prepareAtoms = [&] (bool withSettings)
    {
        for (auto& info : ports)
        {
            if (info.kind == Kind::atomIn)
            {
                // Setting the buffer starts the forge again at its beginning, so the previous
                // block's messages are gone. Without settings the result is still a valid, empty
                // sequence.
                lv2_atom_forge_set_buffer (&forge, info.atom.data(), info.atom.size());
                LV2_Atom_Forge_Frame sequence;
                lv2_atom_forge_sequence_head (&forge, &sequence, 0);
                if (withSettings)
                    for (const auto& [id, value] : settings)
                    {
                        // All settings carry frame time 0 and so apply from the first sample of
                        // the block, in the order given.
                        lv2_atom_forge_frame_time (&forge, 0);
                        LV2_Atom_Forge_Frame object;
                        // One patch:Set message per setting: the property is the parameter's full
                        // URI as a URID, the value a float in the units given on the command line.
                        lv2_atom_forge_object (&forge, &object, 0, patchSet);
                        lv2_atom_forge_key (&forge, patchProperty);
                        lv2_atom_forge_urid (&forge, urids ((uri + ":" + id).c_str()));
                        lv2_atom_forge_key (&forge, patchValue);
                        lv2_atom_forge_float (&forge, value);
                        // Frames are closed innermost first: the message here, the sequence after
                        // the loop.
                        lv2_atom_forge_pop (&forge, &object);
                    }
                lv2_atom_forge_pop (&forge, &sequence);
            }
            else if (info.kind == Kind::atomOut)
            {
                auto* atom = reinterpret_cast<LV2_Atom*> (info.atom.data());
                // Before a run, an output atom's size tells the plug-in how much room follows the
                // header: 65536 bytes less 8 leave 65528. The plug-in writes its own size and type
                // over this, so it has to be restored before each run.
                atom->size = (uint32_t) (info.atom.size() - sizeof (LV2_Atom));
                atom->type = chunkType;
            }
        }
    };

    // Reads the first output port marked as reporting latency, rounded to whole frames, or 0 when
    // there is none. The plug-in writes that port as it runs, so the figure is that of the latest
    // run.
    auto latency = [&]
    {
        for (const auto& info : ports)
            if (info.kind == Kind::controlOut && info.reportsLatency)
                return (int) std::lround (info.control);
        return 0;
    };

    // Runs a full block of silence and ignores the output. The inputs are cleared on each call, so
    // the caller need not leave them in any particular state.
    auto runSilentBlock = [&] (bool withSettings)
    {
        prepareAtoms (withSettings);
        for (auto& b : inBuffers)
            std::fill (b.begin(), b.end(), 0.0f);
        lilv_instance_run (instance, (uint32_t) blockSize);
    };

    // Must come before the first run; its counterpart follows once the state has been saved.
    lilv_instance_activate (instance);

    // The settings arrive with the first block; a change that re-prepares the plug-in (its latency
    // with it) completes on the plug-in's own message thread, so silent blocks run until the
    // reported latency has held still for a while. That thread competes with everything else on a
    // loaded machine, so the latency must hold for half a second, within a generous cap.
    runSilentBlock (true);
    int lastLatency = latency(), steadyRounds = 0;
    // 50 equal readings in a row, 10 ms apart, make the half second, and 3000 rounds cap the
    // sleeping at about 30 seconds. At the cap the run goes on with the latest figure.
    for (int round = 0; round < 3000 && steadyRounds < 50; ++round)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        runSilentBlock (false);
        // One differing reading starts the count again, and the next is compared with the new
        // figure: after 0, 0, 64 the count is 0 and 64 has to hold.
        steadyRounds = latency() == lastLatency ? steadyRounds + 1 : 0;
        lastLatency = latency();
    }
    // A plug-in with a latency holds silence for it: flush what the warm-up left.
    for (int flushed = 0; flushed < lastLatency + 4 * blockSize; flushed += blockSize)
        runSilentBlock (false);

    // As long as the input and not shifted: the plug-in's delay stays at the start of the file,
    // and whoever compares the two can align them by the latency printed at the end.
    std::vector<float> output (input.size());
    for (sf_count_t start = 0; start < inInfo.frames; start += blockSize)
    {
        // The last block holds what is left of the file. The plug-in is told this shorter length,
        // so stale samples further on in the buffers are neither processed nor copied.
        const int n = (int) std::min<sf_count_t> (blockSize, inInfo.frames - start);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                inBuffers[(size_t) c][(size_t) i] = input[(size_t) ((start + i) * channels + c)];
        // The settings went out with the first silent block and are not repeated; the sequence
        // still has to be written afresh and the output atoms given their room again.
        prepareAtoms (false);
        lilv_instance_run (instance, (uint32_t) n);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                output[(size_t) ((start + i) * channels + c)] = outBuffers[(size_t) c][(size_t) i];
    }
    // Read after the file's last block, so it can differ from the settled figure if the plug-in
    // changed its latency on the way.
    const int finalLatency = latency();

    if (! stateOut.empty())
    {
        // The save function comes from the plug-in's own code, so the state has to be fetched
        // while the instance still exists.
        const auto* stateInterface =
            static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
        SavedState saved{urids (LV2_ATOM__String), {}};
        // The null test comes first, so save is not called on a plug-in without the state
        // interface. save calls store() before it returns, and saved.text is complete afterwards.
        if (stateInterface == nullptr ||
            stateInterface->save (lilv_instance_get_handle (instance), SavedState::store, &saved,
                                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features) != LV2_STATE_SUCCESS)
            return fail ("the plug-in saved no state");
        const auto xml = xmlOfJuceState (saved.text);
        // An empty result stands for any text the decoder rejected, so no file is written in that
        // case.
        if (xml.empty())
            return fail ("the saved state is not JUCE's XML state");
        std::ofstream (stateOut) << xml << "\n";
    }

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    // Keeps the input's rate and channel count but writes 32-bit float, so samples beyond full
    // scale are not clipped.
    SF_INFO outInfo = inInfo;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* outFile = sf_open (argv[3], SFM_WRITE, &outInfo);
    if (outFile == nullptr)
        return fail (std::string ("cannot write ") + argv[3]);
    sf_writef_float (outFile, output.data(), inInfo.frames);
    sf_close (outFile);

    // The nodes go before the world they were made in.
    for (auto* node : {uriNode, audioClass, controlClass, atomClass, inputClass, latencyDesignation, reportsLatency,
                       minimumSize, designationPredicate})
        lilv_node_free (node);
    lilv_world_free (world);

    std::printf ("latency %d\n", finalLatency);
    return 0;
}
