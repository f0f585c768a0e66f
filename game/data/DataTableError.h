#pragma once
// Errors of the text-table reader. Both carry a message that names the line (when known),
// the cell and what is wrong, ready to be prefixed with the file name by whoever read it.
#include <stdexcept>
#include <string>

namespace meltrun {

class DataTableError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A cell that does not parse as the type asked for.
class DataFormatError : public DataTableError {
  public:
    using DataTableError::DataTableError;
};

// A Pull past the row's last cell.
class DataRangeError : public DataTableError {
  public:
    using DataTableError::DataTableError;
};

}  // namespace meltrun
