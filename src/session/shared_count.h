#pragma once

#include <atomic>

// A count that the connections of one session raise and lower from their own threads, read as a plain
// number. Copying takes the value, so a record that holds counts stays a value.
template <typename T> class SharedCount
{
public:
    SharedCount(T value = 0)
        : value_(value)
    {
    }
    SharedCount(const SharedCount& other)
        : value_(other.value_.load())
    {
    }
    SharedCount& operator=(const SharedCount& other)
    {
        value_.store(other.value_.load());
        return *this;
    }
    SharedCount& operator=(T value)
    {
        value_.store(value);
        return *this;
    }

    operator T() const { return value_.load(); }

    SharedCount& operator+=(T by)
    {
        value_.fetch_add(by);
        return *this;
    }
    SharedCount& operator-=(T by)
    {
        value_.fetch_sub(by);
        return *this;
    }
    T operator++() { return value_.fetch_add(1) + 1; }
    T operator++(int) { return value_.fetch_add(1); }
    T operator--() { return value_.fetch_sub(1) - 1; }
    T operator--(int) { return value_.fetch_sub(1); }

private:
    std::atomic<T> value_;
};
