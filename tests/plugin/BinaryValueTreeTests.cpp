// JUCE's binary value tree, which its VST3 wrapper reads from the end of the state a host hands back
// (the bypass flag). Counts and sizes in damaged data claimed gigabytes: the reader reserved room for
// them up front, or read on past the end of the data once per claimed entry.
#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <stdexcept>

#if JUCE_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace
{
// A stream over a block that throws once it is read more often than any of these small trees needs:
// a reader that goes on past the end once per claimed entry stops here, not after 2^31 rounds.
struct BudgetedStream : juce::MemoryInputStream
{
    explicit BudgetedStream (const juce::MemoryBlock& block) : juce::MemoryInputStream (block, false) {}

    int read (void* destBuffer, int maxBytesToRead) override
    {
        if (++reads > 10000)
            throw std::runtime_error ("read on past the end of the data");
        return juce::MemoryInputStream::read (destBuffer, maxBytesToRead);
    }

    int reads = 0;
};

// While it lives, the process may map at most 1 GiB more than it has mapped now: a reader that
// reserves what a damaged count claims (gigabytes) gets no memory and fails, under AddressSanitizer
// too, instead of succeeding on an overcommitting system.
struct AddressSpaceCap
{
    AddressSpaceCap()
    {
#if JUCE_LINUX
        long pages = 0;
        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose (statm);
        }
        if (pages > 0 && getrlimit (RLIMIT_AS, &previous) == 0)
        {
            auto capped = previous;
            capped.rlim_cur = (rlim_t) pages * (rlim_t) sysconf (_SC_PAGESIZE) + (rlim_t (1) << 30);
            if (previous.rlim_cur == RLIM_INFINITY || capped.rlim_cur < previous.rlim_cur)
                active = setrlimit (RLIMIT_AS, &capped) == 0;
        }
#endif
    }

    ~AddressSpaceCap()
    {
#if JUCE_LINUX
        if (active)
            setrlimit (RLIMIT_AS, &previous);
#endif
    }

    AddressSpaceCap (const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator= (const AddressSpaceCap&) = delete;

#if JUCE_LINUX
    rlimit previous {};
#endif
    bool active = false;
};

// The bytes of a value tree written by JUCE, with a count or size field then overwritten.
juce::MemoryBlock written (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

// JUCE's compressed int of 0x7FFFFFF0: a length byte and four little-endian bytes.
const juce::MemoryBlock hugeCount ("\x04\xf0\xff\xff\x7f", 5);

juce::MemoryBlock replaced (const juce::MemoryBlock& data, size_t at, size_t length, const juce::MemoryBlock& with)
{
    juce::MemoryBlock result (data);
    result.removeSection (at, length);
    result.insert (with.getData(), with.getSize(), at);
    return result;
}
} // namespace

TEST (BinaryValueTree, DamagedCountsReadOnlyWhatTheDataHolds)
{
    // "T\0", 1 property: "p\0", its var (size 2: marker, byte), 0 children.
    juce::ValueTree small ("T");
    small.setProperty ("p", true, nullptr);
    const auto smallBytes = written (small);
    ASSERT_EQ (smallBytes.getSize(), 2u + 2u + 2u + 2u + 1u + 1u);

    juce::ValueTree withBinary ("T");
    withBinary.setProperty ("b", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);
    const auto binaryBytes = written (withBinary); // ... "b\0", size [1 4], marker 8, "abc", children [0]

    juce::ValueTree withArray ("T");
    withArray.setProperty ("a", juce::Array<juce::var> { 1, 2 }, nullptr);
    const auto arrayBytes = written (withArray); // ... "a\0", size [1 n], marker 7, count [1 2], elements, [0]

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        int properties, children;
    };
    const Case cases[] = {
        { "children", replaced (smallBytes, smallBytes.getSize() - 1, 1, hugeCount), 1, 0 },
        { "properties", replaced (smallBytes, 2, 2, hugeCount), 1, 0 },
        { "binary size", replaced (binaryBytes, 6, 2, hugeCount), 1, 0 },
        { "array count", replaced (arrayBytes, 9, 2, hugeCount), 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::ValueTree tree;
        {
            const AddressSpaceCap cap;
            BudgetedStream in (c.data);
            EXPECT_NO_THROW (tree = juce::ValueTree::readFromStream (in));
        }
        ASSERT_TRUE (tree.isValid());
        EXPECT_EQ (tree.getType().toString(), "T");
        EXPECT_EQ (tree.getNumProperties(), c.properties);
        EXPECT_EQ (tree.getNumChildren(), c.children);
    }
}

// Undamaged data reads back as it was written, children, binary and arrays included.
TEST (BinaryValueTree, WrittenTreesReadBack)
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", true, nullptr);
    tree.setProperty ("b", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    tree.setProperty ("a", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.5 } }, nullptr);
    juce::ValueTree child ("C");
    child.setProperty ("x", 7, nullptr);
    child.appendChild (juce::ValueTree ("G"), nullptr);
    tree.appendChild (child, nullptr);
    tree.appendChild (juce::ValueTree ("D"), nullptr);

    const auto bytes = written (tree);
    const auto back = juce::ValueTree::readFromData (bytes.getData(), bytes.getSize());
    EXPECT_TRUE (back.isEquivalentTo (tree));
}

// Each level of nesting is a level of the reader's recursion: damaged data nested a hundred thousand
// levels deep (half a megabyte) ran the thread out of stack.
TEST (BinaryValueTree, DeepNestingStopsBeforeTheStackRunsOut)
{
    constexpr int levels = 100000;

    juce::MemoryOutputStream trees;
    for (int i = 0; i < levels; ++i)
        trees.write ("a\0\0\x01\x01", 5); // type "a", no properties, one child
    trees.write ("a\0\0\0", 4);
    const auto tree = juce::ValueTree::readFromData (trees.getData(), trees.getDataSize());
    ASSERT_TRUE (tree.isValid());
    int depth = 0;
    for (auto t = tree; t.getNumChildren() > 0; t = t.getChild (0))
        ++depth;
    EXPECT_GT (depth, 0);
    EXPECT_LT (depth, levels);

    // "T", one property "p" whose value is an array holding an array holding an array ...
    juce::MemoryOutputStream arrays;
    arrays.write ("T\0\x01\x01p\0", 6);
    for (int i = 0; i < levels; ++i)
        arrays.write ("\x01\x09\x07\x01\x01", 5); // size, array marker, one element
    arrays.write ("\0\0", 2);
    const auto holder = juce::ValueTree::readFromData (arrays.getData(), arrays.getDataSize());
    ASSERT_TRUE (holder.isValid());
    int arrayDepth = 0;
    for (auto v = holder.getProperty ("p"); v.isArray() && v.size() > 0; v = v[0])
        ++arrayDepth;
    EXPECT_GT (arrayDepth, 0);
    EXPECT_LT (arrayDepth, levels);
}
