#pragma once
// The offer workbook: the three description texts the workbook writer
// (platform/services TbcExcel::CrearDocumento) takes for one offer. Columns
// A to H: the company and the customer on rows 1 to 11, the column titles on
// row 13, from row 14 one block per offer line (the line, then the
// operations and the materials of its auxiliary route with their totals),
// a closing row and the offer's totals two rows below it.
//
// Every text value goes through the writer's one quoting routine
// (TextoDescripcionExcel), whatever field it comes from. Amounts are written
// "#,##0.00" with the program's regional settings, the line's VAT and first
// discount as the offer window shows them ("#,###.##"), dates "dd/mm/yyyy".
// "TOTAL" is the totals engine's TotalOferta.
#include <QString>
#include <QStringList>

class TFilaListado;

namespace excelOferta {

// The lots a line's quantity takes at a route's lot: 1 for a lot of 0;
// otherwise the quantity over the lot rounded up, at least 1 when there is
// a quantity.
double LotesOperacion(double Cantidad, double CantidadLote);
// An operation's time per unit of the line: its run time plus its set-up
// spread over the line's quantity (the whole set-up for a quantity of 0).
double TiempoUnitarioOperacion(double Cantidad, double CantidadLote, double TiempoPreparacion,
                               double TiempoEjecucion);

// The fixed styles and options of the offer workbook.
QString EstilosExcelOferta();
QString OpcionesExcelOferta();

// The cells of one offer, read from the company database.
class TDatosExcelOferta {
public:
    explicit TDatosExcelOferta(int NumeroOferta);

    // The data text of the whole sheet.
    QString Datos();

    // Rows 1 to 13.
    void CeldasCabeceraExcel();
    // One line's row at the current row.
    void CeldasLineaExcel(const TFilaListado& Linea);
    // The operations and the materials of the line's auxiliary route, each
    // block after the previous content; they advance the current row.
    void CeldasOperacionesExcel(const TFilaListado& Linea);
    void CeldasMaterialesExcel(const TFilaListado& Linea);
    // The closing row and the totals; ends the cell list.
    void CeldasTotalesExcel();

    int Fila = 14;

private:
    void Celda(char Columna, int FilaCelda, const QString& Valor, int Estilo);
    // A row of eight cells: the values of the columns given, the styles of
    // all eight.
    void FilaCeldas(int FilaCelda, const QStringList& Valores, const QList<int>& Estilos);
    // The line's route: its header's code and lot, and its cost split
    // (read once per line).
    void LeerRuta(const TFilaListado& Linea);

    int fNumero = 0;
    QStringList fCeldas;
    QString fDocumento, fArticulo, fCodigoRuta;
    double fCantidadLote = 0;
    double fPrecioOperaciones = 0, fPrecioComponentes = 0;
};

} // namespace excelOferta
