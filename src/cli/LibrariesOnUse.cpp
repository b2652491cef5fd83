// The libraries that only the tool commands need are loaded when one of them
// first calls into them, not when helmax-eval starts: the spreadsheet
// writer and the zip library behind --table --xlsx, and the Firebird client
// behind --exchange and --rates on a .fdb file. Loaded at start they would
// more than double the start of `helmax-eval 1+1`.
//
// Each function below stands in for the library's own, with the signature
// of its header, and forwards to it once the library is loaded; the link
// then needs no library of them (helmax-eval is linked with --as-needed).
// A library that cannot be loaded is an error of the command that needed it.
#include <dlfcn.h>
#include <ibase.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdarg>
#include <stdexcept>
#include <string>

namespace {

// The address of name in library (a soname), loading it on first use.
void* LibrarySymbol(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(std::string("cannot load ") + library + ": " + dlerror());
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) throw std::runtime_error(std::string("cannot find ") + name + " in " + library);
  return symbol;
}

template <typename TFunction>
TFunction* Resolve(const char* library, const char* name) {
  return reinterpret_cast<TFunction*>(LibrarySymbol(library, name));
}

}  // namespace

// The library's function `name`, found once.
#define HELMAX_REAL(library, name) static auto* const real = Resolve<decltype(::name)>(library, #name)

#define XLSX(name) HELMAX_REAL(HELMAX_XLSXWRITER_SONAME, name)
#define ZIP(name) HELMAX_REAL(HELMAX_LIBZIP_SONAME, name)
#define FIREBIRD(name) HELMAX_REAL(HELMAX_FBCLIENT_SONAME, name)

extern "C" {

// ---- libxlsxwriter -----------------------------------------------------------------------------------

lxw_chart_series* chart_add_series(lxw_chart* chart, const char* categories, const char* values) {
  XLSX(chart_add_series);
  return real(chart, categories, values);
}
void chart_series_set_categories(lxw_chart_series* series, const char* sheetname, lxw_row_t first_row,
                                 lxw_col_t first_col, lxw_row_t last_row, lxw_col_t last_col) {
  XLSX(chart_series_set_categories);
  real(series, sheetname, first_row, first_col, last_row, last_col);
}
void chart_series_set_name_range(lxw_chart_series* series, const char* sheetname, lxw_row_t row, lxw_col_t col) {
  XLSX(chart_series_set_name_range);
  real(series, sheetname, row, col);
}
void chart_series_set_values(lxw_chart_series* series, const char* sheetname, lxw_row_t first_row, lxw_col_t first_col,
                             lxw_row_t last_row, lxw_col_t last_col) {
  XLSX(chart_series_set_values);
  real(series, sheetname, first_row, first_col, last_row, last_col);
}
void chart_show_blanks_as(lxw_chart* chart, uint8_t option) {
  XLSX(chart_show_blanks_as);
  real(chart, option);
}
void chartsheet_activate(lxw_chartsheet* chartsheet) {
  XLSX(chartsheet_activate);
  real(chartsheet);
}
lxw_error chartsheet_set_chart(lxw_chartsheet* chartsheet, lxw_chart* chart) {
  XLSX(chartsheet_set_chart);
  return real(chartsheet, chart);
}
char* lxw_strerror(lxw_error error_num) {
  XLSX(lxw_strerror);
  return real(error_num);
}
void lxw_workbook_free(lxw_workbook* workbook) {
  XLSX(lxw_workbook_free);
  real(workbook);
}
lxw_chart* workbook_add_chart(lxw_workbook* workbook, uint8_t chart_type) {
  XLSX(workbook_add_chart);
  return real(workbook, chart_type);
}
lxw_chartsheet* workbook_add_chartsheet(lxw_workbook* workbook, const char* sheetname) {
  XLSX(workbook_add_chartsheet);
  return real(workbook, sheetname);
}
lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
  XLSX(workbook_add_worksheet);
  return real(workbook, sheetname);
}
lxw_error workbook_close(lxw_workbook* workbook) {
  XLSX(workbook_close);
  return real(workbook);
}
lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options) {
  XLSX(workbook_new_opt);
  return real(filename, options);
}
lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col, double width,
                               lxw_format* format) {
  XLSX(worksheet_set_column);
  return real(worksheet, first_col, last_col, width, format);
}
lxw_error worksheet_write_formula_str(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* formula,
                                      lxw_format* format, const char* result) {
  XLSX(worksheet_write_formula_str);
  return real(worksheet, row, col, formula, format, result);
}
lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format) {
  XLSX(worksheet_write_number);
  return real(worksheet, row, col, number, format);
}
lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
  XLSX(worksheet_write_string);
  return real(worksheet, row, col, string, format);
}

// ---- libzip ------------------------------------------------------------------------------------------

int zip_close(zip_t* archive) {
  ZIP(zip_close);
  return real(archive);
}
void zip_discard(zip_t* archive) {
  ZIP(zip_discard);
  real(archive);
}
void zip_error_fini(zip_error_t* error) {
  ZIP(zip_error_fini);
  real(error);
}
void zip_error_init_with_code(zip_error_t* error, int code) {
  ZIP(zip_error_init_with_code);
  real(error, code);
}
const char* zip_error_strerror(zip_error_t* error) {
  ZIP(zip_error_strerror);
  return real(error);
}
int zip_fclose(zip_file_t* file) {
  ZIP(zip_fclose);
  return real(file);
}
int zip_file_replace(zip_t* archive, zip_uint64_t index, zip_source_t* source, zip_flags_t flags) {
  ZIP(zip_file_replace);
  return real(archive, index, source, flags);
}
zip_file_t* zip_fopen_index(zip_t* archive, zip_uint64_t index, zip_flags_t flags) {
  ZIP(zip_fopen_index);
  return real(archive, index, flags);
}
zip_int64_t zip_fread(zip_file_t* file, void* buffer, zip_uint64_t length) {
  ZIP(zip_fread);
  return real(file, buffer, length);
}
zip_int64_t zip_name_locate(zip_t* archive, const char* name, zip_flags_t flags) {
  ZIP(zip_name_locate);
  return real(archive, name, flags);
}
zip_t* zip_open(const char* path, int flags, int* error) {
  ZIP(zip_open);
  return real(path, flags, error);
}
zip_source_t* zip_source_file(zip_t* archive, const char* name, zip_uint64_t start, zip_int64_t length) {
  ZIP(zip_source_file);
  return real(archive, name, start, length);
}
void zip_source_free(zip_source_t* source) {
  ZIP(zip_source_free);
  real(source);
}
const char* zip_strerror(zip_t* archive) {
  ZIP(zip_strerror);
  return real(archive);
}

// ---- the Firebird client -----------------------------------------------------------------------------

ISC_LONG fb_interpret(ISC_SCHAR* buffer, unsigned int length, const ISC_STATUS** status) {
  FIREBIRD(fb_interpret);
  return real(buffer, length, status);
}
ISC_STATUS isc_attach_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name, isc_db_handle* db,
                               short dpbLength, const ISC_SCHAR* dpb) {
  FIREBIRD(isc_attach_database);
  return real(status, nameLength, name, db, dpbLength, dpb);
}
ISC_STATUS isc_commit_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
  FIREBIRD(isc_commit_transaction);
  return real(status, tr);
}
ISC_STATUS isc_create_database(ISC_STATUS* status, short nameLength, const ISC_SCHAR* name, isc_db_handle* db,
                               short dpbLength, const ISC_SCHAR* dpb, short type) {
  FIREBIRD(isc_create_database);
  return real(status, nameLength, name, db, dpbLength, dpb, type);
}
ISC_STATUS isc_detach_database(ISC_STATUS* status, isc_db_handle* db) {
  FIREBIRD(isc_detach_database);
  return real(status, db);
}
ISC_STATUS isc_dsql_allocate_statement(ISC_STATUS* status, isc_db_handle* db, isc_stmt_handle* statement) {
  FIREBIRD(isc_dsql_allocate_statement);
  return real(status, db, statement);
}
ISC_STATUS isc_dsql_describe(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short dialect, XSQLDA* out) {
  FIREBIRD(isc_dsql_describe);
  return real(status, statement, dialect, out);
}
ISC_STATUS isc_dsql_describe_bind(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short dialect, XSQLDA* in) {
  FIREBIRD(isc_dsql_describe_bind);
  return real(status, statement, dialect, in);
}
ISC_STATUS isc_dsql_execute(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* statement, unsigned short dialect,
                            const XSQLDA* in) {
  FIREBIRD(isc_dsql_execute);
  return real(status, tr, statement, dialect, in);
}
ISC_STATUS isc_dsql_execute_immediate(ISC_STATUS* status, isc_db_handle* db, isc_tr_handle* tr, unsigned short length,
                                      const ISC_SCHAR* sql, unsigned short dialect, const XSQLDA* in) {
  FIREBIRD(isc_dsql_execute_immediate);
  return real(status, db, tr, length, sql, dialect, in);
}
ISC_STATUS isc_dsql_fetch(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short dialect, const XSQLDA* out) {
  FIREBIRD(isc_dsql_fetch);
  return real(status, statement, dialect, out);
}
ISC_STATUS isc_dsql_free_statement(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short option) {
  FIREBIRD(isc_dsql_free_statement);
  return real(status, statement, option);
}
ISC_STATUS isc_dsql_prepare(ISC_STATUS* status, isc_tr_handle* tr, isc_stmt_handle* statement, unsigned short length,
                            const ISC_SCHAR* sql, unsigned short dialect, XSQLDA* out) {
  FIREBIRD(isc_dsql_prepare);
  return real(status, tr, statement, length, sql, dialect, out);
}
ISC_STATUS isc_rollback_transaction(ISC_STATUS* status, isc_tr_handle* tr) {
  FIREBIRD(isc_rollback_transaction);
  return real(status, tr);
}
// The rates databases start transactions on one database at a time: the
// database, the length of its parameter block and the block follow.
ISC_STATUS isc_start_transaction(ISC_STATUS* status, isc_tr_handle* tr, short count, ...) {
  FIREBIRD(isc_start_transaction);
  if (count != 1) throw std::logic_error("isc_start_transaction: one database at a time");
  va_list more;
  va_start(more, count);
  isc_db_handle* db = va_arg(more, isc_db_handle*);
  const int tpbLength = va_arg(more, int);  // a short, promoted
  const ISC_SCHAR* tpb = va_arg(more, const ISC_SCHAR*);
  va_end(more);
  return real(status, tr, count, db, static_cast<short>(tpbLength), tpb);
}

}  // extern "C"
