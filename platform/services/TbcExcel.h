#pragma once
// The workbook writer: an .xlsx file written by libxlsxwriter, either row
// by row in bulk mode (constant memory, for long tables) or in one call from
// a description of its styles, merged cells and cells (CrearDocumento).
//
// Rows and columns of the bulk calls count from 1. Values arrive as texts:
// integers and decimals with "." or "," as decimal mark, dates as
// "dd/mm/yyyy" or "yyyy-mm-dd", times as "hh:mm[:ss]". A truth-valued call
// is true on success; otherwise msgError holds the reason.
#include <QList>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace fw::services {

class TbcExcel {
public:
    TbcExcel();
    ~TbcExcel();
    TbcExcel(const TbcExcel&) = delete;
    TbcExcel& operator=(const TbcExcel&) = delete;

    // Folder for the writer's own temporary files in bulk mode; empty keeps
    // them as anonymous files of the system's temporary folder.
    QString DirectorioTemporal;

    bool CrearDocumentoMasivo(const QString& Archivo, QString& msgError);
    bool IniciarDatosColumnas();
    bool AsignarAnchoColumnaMasivo(int Columna, double Ancho);
    bool CerrarDatosColumnas();
    bool IniciarDatosHoja();
    bool IniciarFilaMasivo(int Fila);
    bool AsignarValorCeldaStringMasivo(int Fila, int Columna, const QString& Valor);
    bool AsignarValorCeldaIntegerMasivo(int Fila, int Columna, const QString& Valor);
    bool AsignarValorCeldaDecimalMasivo(int Fila, int Columna, const QString& Valor);
    bool AsignarValorCeldaFechaMasivo(int Fila, int Columna, const QString& Valor);
    bool AsignarValorCeldaHoraMasivo(int Fila, int Columna, const QString& Valor);
    bool CerrarFilaMasivo();
    bool CerrarDatosHoja();
    bool CerrarDocumentoMasivo(QString& msgError);
    // The first failure of a bulk call since CrearDocumentoMasivo.
    QString ErrorMasivo() const { return fError; }

    // A whole workbook from the three description texts (Estilos, Datos,
    // Opciones); msgError empty is success.
    void CrearDocumento(const QString& Archivo, const QString& Estilos, const QString& Datos, const QString& Opciones,
                        QString& msgError);

private:
    bool Fallo(const QString& Texto);
    bool CeldaValida(int Fila, int Columna);
    void CerrarSinGrabar();

    lxw_workbook* fLibro = nullptr;
    lxw_worksheet* fHoja = nullptr;
    lxw_format* fFormatoFecha = nullptr;
    lxw_format* fFormatoHora = nullptr;
    QByteArray fTemporal;
    QString fArchivo;
    QList<QPair<int, double>> fAnchos;
    int fFila = 0;
    bool fEnFila = false;
    QString fError;
};

// Texts of the bulk calls read as values; false when the text is not one.
bool LeerDecimalExcel(const QString& Texto, double& Valor);
bool LeerFechaExcel(const QString& Texto, int& Anio, int& Mes, int& Dia);
bool LeerHoraExcel(const QString& Texto, double& FraccionDia);

} // namespace fw::services
