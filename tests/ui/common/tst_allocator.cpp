// The C library's large blocks: while the heap's free stretches are taken, a large block gets a
// mapping of its own, fresh or grown; once they are given back, the heap serves it again. The
// order field takes them for the whole of a long paste, and only then.
#include "common/allocator.h"
#include "umain/orders/ordertextedit.h"

#include <QTextDocument>
#include <QtTest>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace tillmark;

namespace {

constexpr std::size_t kLarge = std::size_t{1} << 20;

#if defined(__GLIBC__)
/** Whether a block of `size` that grows from `from` bytes (0: a fresh one) gets a mapping of its
 *  own: glibc counts the bytes of such mappings apart from its heap. */
bool getsAMappingOfItsOwn(std::size_t size, std::size_t from = 0) {
    const std::size_t before = mallinfo2().hblkhd;
    void* p = from ? std::malloc(from) : nullptr;
    p = std::realloc(p, size);
    const std::size_t after = mallinfo2().hblkhd;
    std::free(p);
    return after >= before + size;
}
#endif

/** A free stretch of 16 MiB inside the heap: blocks too large for glibc to keep aside, freed
 *  together, with one after them kept so that the stretch is not the heap's end, which glibc
 *  would give back to the system. Returns that last block. */
void* freeStretchInTheHeap() {
    std::vector<void*> blocks;
    for (int i = 0; i < 4096; ++i)
        blocks.push_back(std::malloc(4000));
    void* fence = std::malloc(4000);
    for (void* p : blocks)
        std::free(p);
    return fence;
}

QString longOrder(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("%1x Помидор\n").arg(1 + i % 9);
    return text;
}

} // namespace

class TestAllocator : public QObject {
    Q_OBJECT
    void* m_fence = nullptr;

private Q_SLOTS:
    void initTestCase() {
#if !defined(__GLIBC__)
        QSKIP("the heap's stretches are glibc's");
#endif
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's allocator has no heap of glibc's");
#endif
        keepLargeBlocksMapped(); // as main() does
    }

    void init() {
#if defined(__GLIBC__)
        m_fence = freeStretchInTheHeap();
        // Without which the test would prove nothing.
        QVERIFY(!getsAMappingOfItsOwn(kLarge));
#endif
    }

    void cleanup() {
        std::free(std::exchange(m_fence, nullptr));
    }

    void smallBlocksAreNotKeptAsideWhenFreed() {
#if defined(__GLIBC__)
        // More than each size's few that the freeing thread keeps for itself.
        std::vector<void*> blocks;
        for (int i = 0; i < 10000; ++i)
            blocks.push_back(std::malloc(16 + i % 64));
        for (void* p : blocks)
            std::free(p);
        QCOMPARE(mallinfo2().fsmblks, std::size_t{0});
#endif
    }

    void aLargeBlockLeavesTheHeapWhileItsStretchesAreTaken_data() {
        QTest::addColumn<std::size_t>("from");
        QTest::newRow("a fresh block") << std::size_t{0};
        QTest::newRow("a small block grown") << std::size_t{64 * 1024};
        QTest::newRow("a large block grown") << std::size_t{256 * 1024};
    }
    void aLargeBlockLeavesTheHeapWhileItsStretchesAreTaken() {
#if defined(__GLIBC__)
        QFETCH(std::size_t, from);
        {
            const HeapStretchesTaken taken;
            QVERIFY(getsAMappingOfItsOwn(kLarge, from));
            QVERIFY(getsAMappingOfItsOwn(4 * kLarge, from));
        }
        QVERIFY(!getsAMappingOfItsOwn(kLarge, from));
#endif
    }

    void aLongPasteTakesTheStretchesUntilItEnds_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("the whole text goes in") << false;
        QTest::newRow("the paste is stopped") << true;
    }
    void aLongPasteTakesTheStretchesUntilItEnds() {
#if defined(__GLIBC__)
        QFETCH(bool, stopped);
        OrderTextEdit field;
        field.insertLongPlainText(longOrder(3 * OrderTextEdit::kLongTextLines));
        QVERIFY(field.isLoading());
        QVERIFY(getsAMappingOfItsOwn(kLarge));
        if (stopped)
            field.clearText();
        QTRY_VERIFY(!field.isLoading());
        QCOMPARE(field.lastPasteCompleted(), !stopped);
        QVERIFY(!getsAMappingOfItsOwn(kLarge));
#endif
    }

    void aLongPasteGivesTheStretchesBackOnceItsDocumentIsLarge() {
#if defined(__GLIBC__)
        // Past these counts the document's arrays have left the heap; the rest of the paste may
        // use the stretches again. Looked at between two of the
        // paste's steps, from the event loop that runs them.
        OrderTextEdit field;
        const QTextDocument* doc = field.document();
        bool looked = false;
        bool loadingThen = false;
        bool mappedThen = true;
        QTimer between;
        between.setInterval(0);
        connect(&between, &QTimer::timeout, this, [&] {
            if (looked || doc->blockCount() < OrderTextEdit::kMappedArraysBlocks ||
                doc->characterCount() < OrderTextEdit::kMappedArraysCharacters)
                return;
            looked = true;
            loadingThen = field.isLoading();
            mappedThen = getsAMappingOfItsOwn(kLarge);
        });
        field.insertLongPlainText(longOrder(200000));
        QVERIFY(getsAMappingOfItsOwn(kLarge));
        between.start();
        QTRY_VERIFY_WITH_TIMEOUT(!field.isLoading(), 60000);
        QVERIFY(looked);
        QVERIFY2(loadingThen, "the paste was over before its document was large");
        QVERIFY(!mappedThen);
        QCOMPARE(doc->blockCount(), 200001);
#endif
    }
};

QTEST_MAIN(TestAllocator)
#include "tst_allocator.moc"
