#pragma once
// CBuf: the growable byte buffer that collects HTTP answers. WriteBuf grows it to exactly the
// needed length rounded up to its growth step (clamped into 1..4096), not by doubling; the
// HTTP read loop grows it geometrically itself (see CHttpReq::SendRequest). The bytes are
// not zero-terminated unless the caller writes a zero.

class CHttpReq;

class CBuf {
    friend class CHttpReq;  // the HTTP read loop appends through ReSize and the fields

public:
    explicit CBuf(int growStep = 1024);
    CBuf(const CBuf& other);
    ~CBuf();
    CBuf& operator=(const CBuf& other);
    bool operator==(const CBuf& other) const;

    // Makes room for at least max(size, 1024) bytes; when it allocates, the data is dropped.
    bool AllotBuffer(int size);
    // Appends `length` bytes; false for null data, a length below 1 or a failed allocation.
    bool WriteBuf(const void* data, int length);
    unsigned GetDataLen() const { return static_cast<unsigned>(m_dataLen); }
    char* GetBuffer() const { return m_buffer; }
    void ClearData(bool freeMemory);

private:
    bool ReSize(int size);
    void FreeMem();

    char* m_buffer = nullptr;
    int m_capacity = 0;
    int m_growStep = 1024;
    int m_dataLen = 0;
};
