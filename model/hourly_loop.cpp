#include "model/hourly_loop.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <vector>

#ifdef KOBU_HAVE_TBB
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>
#endif

#include "common/input_error.hpp"
#include "common/program.hpp"
#include "model/evaluation.hpp"
#include "model/handover.hpp"
#include "model/hour_writer.hpp"
#include "model/hourly.hpp"
#include "model/progress.hpp"
#include "model/run_summary.hpp"
#include "model/thread_placement.hpp"

namespace model {

namespace {

// The order in which the loop evaluates the hours.  The benchmark builds the
// model once more with KOBU_ONE_BY_ONE_ORDER defined (kobu-one-by-one), to
// count the math calls of the one-by-one order.
#ifdef KOBU_ONE_BY_ONE_ORDER
constexpr EvaluationOrder loopOrder = EvaluationOrder::oneByOne;
#else
constexpr EvaluationOrder loopOrder = EvaluationOrder::shared;
#endif

// One hour on its way through the loop: what the reading gave (the hour,
// or the fatal error that ends the input in its place), and what the
// evaluation made of it.
struct HourSlot {
    HourReader::Outcome outcome = HourReader::Outcome::endOfData;
    HourInput hour;
    HourInputError error;  // with the outcome inputError
    HourResult result;
};

void readSlot(HourReader& reader, HourSlot& slot) { slot.outcome = reader.next(slot.hour, slot.error); }

void evaluateSlot(HourSlot& slot, const Site& site, HourWorker& worker) {
    if (slot.outcome == HourReader::Outcome::hour)
        evaluateHour(slot.hour.weather, slot.hour.emissions, site, worker, slot.result, loopOrder);
}

// The hour's records, or the messages of the error that ends the input
// there and the stop.
void writeSlot(HourWriter& writer, const HourSlot& slot) {
    if (slot.outcome == HourReader::Outcome::inputError) writer.stop(slot.hour, slot.error);
    writer.write(slot.hour, slot.result);
}

// Hours that go through the pipeline together, in case-hour order: eight
// hours a hand-over between its steps instead of one, which is what makes
// short hours (K1's take 40 microseconds) worth evaluating side by side.  A
// run-time error met in reading comes after the hours read before it.
struct HourBatch {
    static constexpr std::size_t hours = 8;  // at most; one with the detailed listing
    std::array<HourSlot, hours> slots;
    std::size_t count = 0;
    std::exception_ptr failure;
};

// One case-hour after another, in three steps that share nothing but the
// hour's input and result: reading and resolving the hour (in order),
// evaluating it (which depends on nothing but the hour and the run-wide
// state), and writing its records (in order).
void runHoursInOrder(HourReader& reader, const Site& site, HourWriter& writer, Progress& progress,
                     const common::ProgramIo& io) {
    HourWorker worker;
    HourSlot slot;
    while (true) {
        if (io.interrupted()) throw common::Interrupted{};
        readSlot(reader, slot);
        if (slot.outcome == HourReader::Outcome::endOfData) return;
        evaluateSlot(slot, site, worker);
        writeSlot(writer, slot);
        progress.update(slot.hour.caseHour, slot.hour.expectedHours);
    }
}

#ifdef KOBU_HAVE_TBB

// oneTBB orders the pipeline's steps (one body of a serial step at a time,
// in order; an hour's steps one after another); ThreadSanitizer is told of
// that order through model/handover.hpp.

// The body of a pipeline step.  oneTBB copies it in this thread and calls
// it on others; the copy is handed over as it is made.
template <class Signature, class Body>
class StepBody;

template <class Result, class Argument, class Body>
class StepBody<Result(Argument), Body> {
public:
    explicit StepBody(Body body) : body_(std::move(body)) { handedOver(this); }
    StepBody(const StepBody& other) : body_(other.body_) { handedOver(this); }
    StepBody& operator=(const StepBody&) = delete;

    Result operator()(Argument argument) const {
        takenOver(const_cast<StepBody*>(this));
        return body_(argument);
    }

private:
    Body body_;
};

template <class Signature, class Body>
StepBody<Signature, Body> stepBody(Body body) {
    return StepBody<Signature, Body>(std::move(body));
}

// The same three steps as a pipeline: the reading and the writing stay in
// case-hour order, one hour at a time, while the hours between them are
// evaluated side by side, a batch of hours by a worker of its thread.  A
// bounded number of batches is under way at once, each hour in a slot of its
// own.  Whatever ends
// the run is met where the one-thread loop meets it: an hour that ended in
// an input error, or whose reading met a run-time error, is the last one
// read, and its end is reached by the writing after every hour before it has
// been written.
void runHoursSideBySide(HourReader& reader, const Site& site, HourWriter& writer, Progress& progress,
                        const common::ProgramIo& io, int threads, bool detailed) {
    // The hours in flight: four batches of eight hours for each thread that
    // can run (threads asked for beyond the hardware's get no batches of
    // their own).  The rows of a detailed listing make an hour's result
    // large (up to a row for every stack and receptor): then one hour a
    // batch and two batches a thread, each hour's rows let go once written,
    // so that memory stays bounded by the few hours in flight.
    const std::size_t running =
        static_cast<std::size_t>(std::max(1, std::min(threads, tbb::info::default_concurrency())));
    const std::size_t hoursPerBatch = detailed ? 1 : HourBatch::hours;
    const std::size_t batchCount = (detailed ? 2 : 4) * running;
    std::vector<std::unique_ptr<HourBatch>> batches;
    for (std::size_t i = 0; i < batchCount; ++i) batches.push_back(std::make_unique<HourBatch>());
    tbb::enumerable_thread_specific<HourWorker> workers;
    std::size_t nextBatch = 0;
    bool lastRead = false;

    // What each serial step keeps from one of its hours to the next.
    int readingStep = 0;
    int writingStep = 0;

    const auto read = [&](tbb::flow_control& control) -> HourBatch* {
        takenOver(&readingStep);
        const auto done = [&](HourBatch* batch) {
            if (batch) handedOver(batch);
            handedOver(&readingStep);
            return batch;
        };
        if (lastRead) {
            control.stop();
            return done(nullptr);
        }
        // At most batchCount batches are under way: the batch's previous
        // hours have been written.
        HourBatch* batch = batches[nextBatch++ % batchCount].get();
        takenOver(batch);
        batch->failure = nullptr;
        batch->count = 0;
        while (batch->count < hoursPerBatch && !lastRead) {
            HourSlot& slot = batch->slots[batch->count];
            // An interruption ends the input where an error would: after
            // the hours read before it are written.
            if (io.interrupted()) {
                batch->failure = std::make_exception_ptr(common::Interrupted{});
                lastRead = true;
                break;
            }
            try {
                readSlot(reader, slot);
            } catch (...) {
                batch->failure = std::current_exception();
                lastRead = true;
                break;
            }
            if (slot.outcome == HourReader::Outcome::endOfData) {
                lastRead = true;
                break;
            }
            ++batch->count;
            if (slot.outcome == HourReader::Outcome::inputError) lastRead = true;
        }
        if (batch->count == 0 && !batch->failure) {
            control.stop();
            return done(nullptr);
        }
        return done(batch);
    };
    const auto evaluate = [&](HourBatch* batch) {
        takenOver(batch);
        HourWorker& worker = workers.local();
        for (std::size_t k = 0; k < batch->count; ++k) evaluateSlot(batch->slots[k], site, worker);
        handedOver(batch);
        return batch;
    };
    const auto write = [&](HourBatch* batch) {
        takenOver(batch);
        takenOver(&writingStep);
        struct HandOver {
            HourBatch* batch;
            int* step;
            ~HandOver() {
                handedOver(step);
                handedOver(batch);
            }
        } handOver{batch, &writingStep};
        for (std::size_t k = 0; k < batch->count; ++k) {
            HourSlot& slot = batch->slots[k];
            writeSlot(writer, slot);
            progress.update(slot.hour.caseHour, slot.hour.expectedHours);
            if (detailed) {
                std::vector<StackBlock>().swap(slot.result.blocks);
                std::vector<ReceptorLine>().swap(slot.result.lines);
            }
        }
        if (batch->failure) std::rethrow_exception(batch->failure);
    };
    const auto steps =
        tbb::make_filter<void, HourBatch*>(tbb::filter_mode::serial_in_order,
                                           stepBody<HourBatch*(tbb::flow_control&)>(read)) &
        tbb::make_filter<HourBatch*, HourBatch*>(tbb::filter_mode::parallel,
                                                 stepBody<HourBatch*(HourBatch*)>(evaluate)) &
        tbb::make_filter<HourBatch*, void>(tbb::filter_mode::serial_in_order, stepBody<void(HourBatch*)>(write));

    // Everything made before the pipeline is the steps' to take; everything
    // they leave is this thread's again afterwards.
    const auto handOverAll = [&] {
        handedOver(&readingStep);
        handedOver(&writingStep);
        for (const auto& batch : batches) handedOver(batch.get());
    };
    const auto takeOverAll = [&] {
        takenOver(&readingStep);
        takenOver(&writingStep);
        for (const auto& batch : batches) takenOver(batch.get());
    };
    struct TakeOverAtTheEnd {
        const decltype(takeOverAll)& take;
        ~TakeOverAtTheEnd() { take(); }
    } takeOverAtTheEnd{takeOverAll};
    handOverAll();
    tbb::task_arena arena(threads);
    const ThreadSpreader spreader(arena);
    arena.execute([&] { tbb::parallel_pipeline(batchCount, steps); });
}

#endif

// The threads the loop evaluates hours on.
int loopThreads(int requested) {
#ifdef KOBU_HAVE_TBB
    if (requested > 0) return requested;
    return std::max(1, tbb::info::default_concurrency());
#else
    (void)requested;
    return 1;
#endif
}

}  // namespace

HourlyWeather readExecuteDataCard(ModelRun& run) {
    // The card's first eight columns are never read: a record of the hourly
    // file, its date there, serves as the card.
    static constexpr auto executeCard = R"~(8X, 12F6.0)~"_layout;
    const common::ReadResult card = run.deck().read(executeCard, -1, common::CardCheck::readColumns);
    if (!card.ok())
        meteorologicalFormatError(run.listing(), HourStamp{}, common::atFailedRead(run.deck(), card, executeCard));
    return convertWeather(card, 0, run.site.parameters);
}

void runHourlyLoop(ModelRun& run) {
    common::Listing& listing = run.listing();
    const ModelParameters& p = run.site.parameters;
    const common::ProgramIo& io = run.program.io();

    listing.startPage();
    const HourlyWeather executeCard = readExecuteDataCard(run);
    if (run.summary != nullptr) run.summary->startExecute(p);
    HourReader reader(run.files(), p, run.site.stacks, executeCard);
    writeMissingDataExplanation(listing);
    HourWriter writer(run);
    Progress progress(io.errorsIsTerminal ? io.errors : nullptr);

    const int threads = loopThreads(io.threads);
#ifdef KOBU_HAVE_TBB
    if (threads > 1) {
        runHoursSideBySide(reader, run.site, writer, progress, io, threads, p.detailedPrint == 1);
        return;
    }
#endif
    (void)threads;
    runHoursInOrder(reader, run.site, writer, progress, io);
}

}  // namespace model
