#pragma once
// What the two readers fill: one sheet's cells, compact (16 bytes a cell) and sorted by
// row and column, so a 100,000-row sheet stays small and a lookup is a binary search.
#include "common/excel/Workbook.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace excel::detail {

enum class Kind : std::uint8_t { Text, Number, Boolean, Error, Empty };

// How a number's format shows it.
enum class DateClass : std::uint8_t { None, Date, Time };

struct Cell {
    std::uint32_t row; // 1-based
    std::uint16_t col; // 1-based
    Kind kind;
    DateClass date;
    union {
        double number;
        std::uint32_t index; // into SheetData::strings
        bool flag;
    };
    std::uint64_t key() const { return (std::uint64_t(row) << 16) | col; }
};

struct SheetData {
    Format format = Format::Xlsx;
    QString name;
    bool date1904 = false;
    int columns = 16384;
    int rows = 1048576;
    int lastRow = 1;
    std::vector<Cell> cells;
    std::vector<QString> strings;

    void addText(std::uint32_t row, std::uint16_t col, const QString& text);
    void addNumber(std::uint32_t row, std::uint16_t col, double value, DateClass date);
    void addBoolean(std::uint32_t row, std::uint16_t col, bool value);
    void addError(std::uint32_t row, std::uint16_t col);
    // A cell with nothing in it that still belongs to the used range (a formatted blank).
    void addEmpty(std::uint32_t row, std::uint16_t col);
    void touchRow(std::uint32_t row);
    // Sorts the cells; of two cells at one place the later one stays.
    void finish();
};

// A number format, by its code (empty when only its built-in id is known).
DateClass classifyFormat(int id, const QString& code);
// The text of a date serial in the given system; none when it is out of the calendar.
std::optional<QString> serialText(double serial, bool date1904, DateClass date);

[[noreturn]] void fail(Error::Kind kind);

std::shared_ptr<SheetData> readXls(const QByteArray& bytes);
std::shared_ptr<SheetData> readXlsx(const QByteArray& bytes);

} // namespace excel::detail
