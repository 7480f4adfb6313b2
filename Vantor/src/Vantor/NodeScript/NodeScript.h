#pragma once

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <unordered_set>
#include <utility>

#include "Vantor/Assert.h"
#include "Vantor/Core.h"
#include "Vantor/Utilities/TypeName.h"

namespace Vantor::NodeScript
{
    // The run-time script of one node for one entity. Control flow is pushed
    // (a script runs its successor), data is pulled (a script asks its sources).
    class INodeScript
    {
    public:
        virtual ~INodeScript() = default;
        // Executes the script.
        virtual void Run() = 0;
        // The value of a data output, holding exactly the output's value type.
        virtual std::any operator[](uint64_t output) = 0;
        // Binds a data input to an output of another script.
        virtual INodeScript* SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput) = 0;
        // Sets a flow successor.
        virtual INodeScript* SetNext(INodeScript* next, uint64_t branch) = 0;
    };

    // The value carried by Vector pins: a set of entity ids.
    using EntitySet = std::unordered_set<uint32_t>;

    // Flow runs and pulls nest as calls. A flow cycle or a data cycle (from a
    // hand-made file) would nest without end, so the nesting is bounded: the
    // call that would pass the bound abandons the whole run, logged once, and
    // every script of the run returns at once until the outermost call is left.
    inline constexpr uint32_t MaxNesting = 4096;
    // A While loop whose condition never becomes false is left after this many rounds.
    inline constexpr uint32_t MaxLoopRounds = 100000;

    namespace Detail
    {
        struct NestingState
        {
            uint32_t Depth = 0;
            bool Abandoned = false;
        };
        inline NestingState s_Nesting;

        void ReportNestingLimit();
        void ReportTypeMismatch(uint64_t sourceOutput, const std::type_info& held, const std::string& expected);
        void ReportLoopLimit();
    }

    // Marks one level of nesting for as long as it lives; false when the run
    // is abandoned (the bound was reached), and the caller then does nothing.
    class NestingGuard
    {
    public:
        NestingGuard()
        {
            Detail::NestingState& state = Detail::s_Nesting;
            if (state.Abandoned)
                return;
            if (state.Depth >= MaxNesting)
            {
                state.Abandoned = true;
                Detail::ReportNestingLimit();
                return;
            }
            ++state.Depth;
            m_Entered = true;
        }
        ~NestingGuard()
        {
            Detail::NestingState& state = Detail::s_Nesting;
            if (m_Entered && --state.Depth == 0)
                state.Abandoned = false;
        }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;

        explicit operator bool() const { return m_Entered; }

    private:
        bool m_Entered = false;
    };

    // Whether the current run was abandoned at the nesting bound.
    inline bool RunAbandoned() { return Detail::s_Nesting.Abandoned; }

    // A data input: the script and output feeding it; an unbound input has no source.
    struct InputLink
    {
        INodeScript* Source = nullptr; // not owned
        uint64_t Output = 0;
    };

    // Pulls an input as T. An unbound input reads as T's zero. A source that
    // hands out another type (pins of different types linked in a hand-made
    // file) is reported once and the input is unbound, so it reads as zero
    // from then on; the value is never reinterpreted.
    template <typename T>
    T GetInput(InputLink& link)
    {
        if (!link.Source)
            return T{};
        NestingGuard guard;
        if (!guard)
            return T{};
        std::any value = (*link.Source)[link.Output];
        if (T* held = std::any_cast<T>(&value))
            return std::move(*held);
        if (RunAbandoned()) // the source gave up at the nesting bound
            return T{};
        Detail::ReportTypeMismatch(link.Output, value.type(), TypeName<T>());
        link = InputLink{};
        return T{};
    }

    // Element n of a result tuple as a std::any; n beyond the tuple is fatal.
    template <typename Tuple>
    std::any runtime_get(const Tuple& result, uint64_t n)
    {
        return [&]<size_t... I>(std::index_sequence<I...>) {
            std::any element;
            const bool found = ((n == I ? (element = std::get<I>(result), true) : false) || ...);
            VANTOR_CONSISTENCY_CHECK(found, "runtime_get: N is higher than tuple size!");
            return element;
        }(std::make_index_sequence<std::tuple_size_v<Tuple>>());
    }

    // The data inputs of a script whose body has the signature Sig =
    // Result(Args...): one link per argument, all unbound at first.
    template <typename Sig>
    struct InputNodes;

    template <typename Result, typename... Args>
    struct InputNodes<Result(Args...)>
    {
        static constexpr size_t Count = sizeof...(Args);
        template <size_t I>
        using ArgType = std::decay_t<std::tuple_element_t<I, std::tuple<Args...>>>;

        std::array<InputLink, Count> Links{};

        void SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput)
        {
            VANTOR_ASSERT(input < Count, "InputNodes.SetInput() out of bounds!");
            if (input < Count)
                Links[input] = InputLink{source, sourceOutput};
        }

        bool IsBound(size_t input) const { return input < Count && Links[input].Source != nullptr; }

        template <size_t I>
        ArgType<I> Pull()
        {
            return GetInput<ArgType<I>>(Links[I]);
        }
    };

    // Placeholder of a binder entry: the body's argument is input K-1.
    template <int K>
    struct Input
    {
    };
}

template <int K>
struct std::is_placeholder<Vantor::NodeScript::Input<K>> : std::integral_constant<int, K>
{
};

namespace Vantor::NodeScript
{

    // The argument list of a script's body. An entry whose type is a
    // placeholder (Input<k>, or std::placeholders::_k) passes input k-1, pulled at each
    // call; any other entry passes a value stored when the script was built.
    // Arguments are produced from the last to the first, so of two pulled
    // inputs input 1 is pulled before input 0.
    template <typename... Bound>
    class InputsBinder
    {
    public:
        InputsBinder() = default;
        explicit InputsBinder(Bound... bound)
            requires(sizeof...(Bound) > 0)
            : m_Bound(std::move(bound)...)
        {
        }

        template <typename Body, typename Inputs>
        decltype(auto) Call(Body& body, Inputs& inputs)
        {
            return CallReversed(body, inputs, std::index_sequence_for<Bound...>());
        }

    private:
        template <size_t J>
        using Entry = std::tuple_element_t<J, std::tuple<Bound...>>;

        template <size_t J, typename Inputs>
        static constexpr auto Holder()
        {
            constexpr int k = std::is_placeholder_v<Entry<J>>;
            if constexpr (k > 0)
                return std::type_identity<typename Inputs::template ArgType<k - 1>>{};
            else
                return std::type_identity<Entry<J>&>{};
        }
        template <size_t J, typename Inputs>
        using HolderType = typename decltype(Holder<J, Inputs>())::type;

        template <size_t J, typename Inputs>
        HolderType<J, Inputs> Produce(Inputs& inputs)
        {
            constexpr int k = std::is_placeholder_v<Entry<J>>;
            if constexpr (k > 0)
                return inputs.template Pull<k - 1>();
            else
                return std::get<J>(m_Bound);
        }

        template <typename Body, typename Inputs, size_t... J>
        decltype(auto) CallReversed(Body& body, Inputs& inputs, std::index_sequence<J...>)
        {
            constexpr size_t M = sizeof...(J);
            // Element r holds argument M-1-r; a braced list is evaluated in order.
            std::tuple<HolderType<M - 1 - J, Inputs>...> arguments{Produce<M - 1 - J>(inputs)...};
            return std::invoke(body, std::get<M - 1 - J>(std::move(arguments))...);
        }

        std::tuple<Bound...> m_Bound;
    };

    namespace Detail
    {
        template <typename Sig, typename Seq>
        struct AllInputsOf;
        template <typename Result, typename... Args, size_t... I>
        struct AllInputsOf<Result(Args...), std::index_sequence<I...>>
        {
            using type = InputsBinder<Input<static_cast<int>(I) + 1>...>;
        };

        template <typename Sig>
        struct ArgCount;
        template <typename Result, typename... Args>
        struct ArgCount<Result(Args...)> : std::integral_constant<size_t, sizeof...(Args)>
        {
        };

        template <typename Sig>
        struct ResultOf;
        template <typename Result, typename... Args>
        struct ResultOf<Result(Args...)>
        {
            using type = Result;
        };
    }

    // A binder passing inputs 0 .. K-1 to the body in order.
    template <typename Sig>
    using AllInputs = typename Detail::AllInputsOf<Sig, std::make_index_sequence<Detail::ArgCount<Sig>::value>>::type;

    template <typename Body, typename Result, typename Binder, typename Inputs>
    class NodeScript;

    // A script of a node with Flow pins: a run pulls the inputs, calls the
    // body, keeps its result (the outputs handed out until the next run; the
    // zeros before the first) and runs the successor.
    template <typename Body, typename Result, typename... Bound, typename Sig>
    class NodeScript<Body, Result, InputsBinder<Bound...>, InputNodes<Sig>> final : public INodeScript
    {
    public:
        explicit NodeScript(Body body, InputsBinder<Bound...> binder = {})
            : m_Body(std::move(body)), m_Binder(std::move(binder))
        {
        }

        void Run() override
        {
            NestingGuard guard;
            if (!guard)
                return;
            if constexpr (std::is_void_v<Result>)
                m_Binder.Call(m_Body, m_Inputs);
            else
                m_Result = m_Binder.Call(m_Body, m_Inputs);
            if (m_Next)
                m_Next->Run();
        }

        std::any operator[](uint64_t output) override
        {
            if constexpr (std::is_void_v<Result>)
            {
                VANTOR_CONSISTENCY_CHECK(false, "[] call on a node with no output!");
                return {};
            }
            else
                return runtime_get(m_Result, output);
        }

        INodeScript* SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput) override
        {
            m_Inputs.SetInput(input, source, sourceOutput);
            return this;
        }

        INodeScript* SetNext(INodeScript* next, uint64_t) override
        {
            m_Next = next;
            return this;
        }

    private:
        struct NoResult
        {
        };
        using Stored = std::conditional_t<std::is_void_v<Result>, NoResult, Result>;

        Body m_Body;
        [[no_unique_address]] Stored m_Result{};
        InputsBinder<Bound...> m_Binder;
        InputNodes<Sig> m_Inputs;
        INodeScript* m_Next = nullptr;
    };

    template <typename Body, typename Result, typename Binder, typename Inputs>
    class ConstexprScript;

    // A script of a pure data node: every pull of an output pulls the inputs
    // and calls the body anew. Running it does nothing.
    template <typename Body, typename Result, typename... Bound, typename Sig>
    class ConstexprScript<Body, Result, InputsBinder<Bound...>, InputNodes<Sig>> final : public INodeScript
    {
    public:
        explicit ConstexprScript(Body body, InputsBinder<Bound...> binder = {})
            : m_Body(std::move(body)), m_Binder(std::move(binder))
        {
        }

        void Run() override {}

        std::any operator[](uint64_t output) override
        {
            NestingGuard guard;
            if (!guard)
                return {};
            return runtime_get(static_cast<const Result&>(m_Binder.Call(m_Body, m_Inputs)), output);
        }

        INodeScript* SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput) override
        {
            m_Inputs.SetInput(input, source, sourceOutput);
            return this;
        }

        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

    private:
        Body m_Body;
        InputsBinder<Bound...> m_Binder;
        InputNodes<Sig> m_Inputs;
    };

    // A constant: hands out its value for every output index.
    template <typename T>
    class DataNodeScript final : public INodeScript
    {
    public:
        explicit DataNodeScript(T value) : m_Value(std::move(value)) {}

        void Run() override {}
        std::any operator[](uint64_t) override { return m_Value; }
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

    private:
        T m_Value;
    };

    // A view of a value held elsewhere (a variable's storage): every pull
    // hands out a copy of the value at that moment. The script shares the
    // ownership of the storage, so the value outlives the script even when
    // its variable is deleted.
    template <typename T>
    class DataNodeScript<T&> final : public INodeScript
    {
    public:
        explicit DataNodeScript(Ref<T> value) : m_Value(std::move(value)) {}

        void Run() override {}
        std::any operator[](uint64_t) override { return *m_Value; }
        INodeScript* SetInput(uint64_t, INodeScript*, uint64_t) override { return this; }
        INodeScript* SetNext(INodeScript*, uint64_t) override { return this; }

    private:
        Ref<T> m_Value;
    };

    template <typename Body, size_t N, typename Binder, typename Inputs>
    class BranchingScript;

    // A switch: a run pulls the choice (unbound: 0; below 0 or above N-1: N-1)
    // and runs that successor.
    template <typename Body, size_t N, typename... Bound>
    class BranchingScript<Body, N, InputsBinder<Bound...>, InputNodes<int(int)>> final : public INodeScript
    {
    public:
        explicit BranchingScript(Body body, InputsBinder<Bound...> binder = {})
            : m_Body(std::move(body)), m_Binder(std::move(binder))
        {
        }

        void Run() override
        {
            NestingGuard guard;
            if (!guard)
                return;
            int choice = 0;
            if (m_Inputs.IsBound(0))
            {
                choice = m_Binder.Call(m_Body, m_Inputs);
                if (choice < 0 || choice > static_cast<int>(N) - 1)
                    choice = static_cast<int>(N) - 1;
            }
            m_Choice = choice;
            if (INodeScript* next = m_Next[static_cast<size_t>(choice)])
                next->Run();
        }

        std::any operator[](uint64_t) override { return m_Choice; }

        INodeScript* SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput) override
        {
            m_Inputs.SetInput(input, source, sourceOutput);
            return this;
        }

        INodeScript* SetNext(INodeScript* next, uint64_t branch) override
        {
            if (branch < N)
                m_Next[branch] = next;
            return this;
        }

    private:
        Body m_Body;
        int m_Choice = 0;
        InputsBinder<Bound...> m_Binder;
        InputNodes<int(int)> m_Inputs;
        std::array<INodeScript*, N> m_Next{};
    };

    template <typename Body, typename Result, typename Binder, typename Inputs>
    class ConditionScript;

    // Branch (no loop) and While (loop): successor 0 runs while, or if, the
    // condition holds, successor 1 once it does not. A While is left after
    // MaxLoopRounds rounds with a warning.
    template <typename Body, typename... Bound>
    class ConditionScript<Body, std::tuple<bool>, InputsBinder<Bound...>, InputNodes<std::tuple<bool>(bool)>> final
        : public INodeScript
    {
    public:
        enum Branch : uint64_t
        {
            True = 0,
            False = 1,
        };

        ConditionScript(Body body, bool loop, InputsBinder<Bound...> binder = {})
            : m_Body(std::move(body)), m_Binder(std::move(binder)), m_Loop(loop)
        {
        }

        void Run() override
        {
            NestingGuard guard;
            if (!guard)
                return;
            m_Condition = std::tuple<bool>(Evaluate());
            for (uint32_t rounds = 0; Evaluate() && !RunAbandoned(); )
            {
                INodeScript* chosen = Evaluate() ? m_Next[True] : m_Next[False];
                if (!chosen)
                    break;
                if (INodeScript* next = Evaluate() ? m_Next[True] : m_Next[False])
                    next->Run();
                if (!m_Loop)
                    break;
                if (++rounds == MaxLoopRounds)
                {
                    Detail::ReportLoopLimit();
                    break;
                }
            }
            if (m_Next[False] && !Evaluate() && !RunAbandoned())
                m_Next[False]->Run();
        }

        std::any operator[](uint64_t output) override { return runtime_get(m_Condition, output); }

        INodeScript* SetInput(uint64_t input, INodeScript* source, uint64_t sourceOutput) override
        {
            m_Inputs.SetInput(input, source, sourceOutput);
            return this;
        }

        INodeScript* SetNext(INodeScript* next, uint64_t branch) override
        {
            if (branch < 2)
                m_Next[branch] = next;
            return this;
        }

    private:
        // Pulls the condition anew; an unbound input is false without a pull.
        bool Evaluate()
        {
            if (!m_Inputs.IsBound(0))
                return false;
            return std::get<0>(std::tuple<bool>(m_Binder.Call(m_Body, m_Inputs)));
        }

        Body m_Body;
        InputsBinder<Bound...> m_Binder;
        InputNodes<std::tuple<bool>(bool)> m_Inputs;
        std::array<INodeScript*, 2> m_Next{};
        std::tuple<bool> m_Condition{false};
        bool m_Loop = false;
    };

    // A flow script with the signature Sig = Result(Args...), its body taking
    // the inputs in order unless a binder says otherwise.
    template <typename Sig, typename Body, typename Binder = AllInputs<Sig>>
    Scope<INodeScript> MakeNodeScript(Body body, Binder binder = {})
    {
        using Result = typename Detail::ResultOf<Sig>::type;
        return CreateScope<NodeScript<Body, Result, Binder, InputNodes<Sig>>>(std::move(body), std::move(binder));
    }

    // A pure data script with the signature Sig = std::tuple<Outputs...>(Args...).
    template <typename Sig, typename Body, typename Binder = AllInputs<Sig>>
    Scope<INodeScript> MakeConstexprScript(Body body, Binder binder = {})
    {
        using Result = typename Detail::ResultOf<Sig>::type;
        return CreateScope<ConstexprScript<Body, Result, Binder, InputNodes<Sig>>>(std::move(body), std::move(binder));
    }
}
