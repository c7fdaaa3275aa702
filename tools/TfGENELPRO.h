#pragma once
// The programmable listing report: any dataset printed as a list of columns
// sized in proportion to their widths, or as a card per record, with
// optional groups, group sums and totals, on A4 or A3 in either
// orientation, under the company's title block, with the page number, the
// print date and, when the general parameter ListarRestricciones says so,
// the restrictions the listing was made under (first page only).
//
// The callers (the listing designer, the SQL consoles, the user reports)
// set the public settings and then preview the report (Previsualizar) or
// print it (Imprimir). The layout is built again from the settings at every
// preparation, so the preview's exports and prints always match them.
//
// Which fields are columns: every field whose Tag is not 999, in the order
// of their tags (equal tags in field order); an optional last field named
// "InstruccionesListado" carries per-row instructions ("Negrita" on its
// first line, "Campo=JR" lines) and is never a column.
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace fw::dataset {
class TDataSet;
class TField;
} // namespace fw::dataset
namespace fw::report {
class TQuickRep;
class TQRBand;
class TQRGroup;
class TQRLabel;
class TQRMemo;
class TQRSysData;
class TQRImage;
class TQRShape;
class TQRPrintable;
class TQRExpr;
} // namespace fw::report

class TfGENELPRO : public QObject {
    Q_OBJECT
public:
    explicit TfGENELPRO(QObject* Owner = nullptr);
    ~TfGENELPRO() override;

    // The report itself ("QuickReport").
    fw::report::TQuickRep* QuickReport() const { return fInforme.get(); }

    // Settings.
    fw::dataset::TDataSet* DataSet = nullptr;
    QString Titulo;
    bool Apaisado = false;
    QString TamanioPagina = QStringLiteral("A4");
    bool EsFormatoFicha = false;
    int NumeroColumnasFicha = 1;
    int NumeroLineasMemoFicha = 3;
    bool SepararPorPaginas = false;
    bool TieneWordWrap = false;
    QString ColumnasConTotales;
    QString FormatoColumnas;
    QString GroupExpression;
    bool ListarSoloTotales = false;
    std::optional<QFont> LBFont;
    // The designer's ranges ("Campo|Desde|Hasta" lines) and filter text, for
    // the restriction text of a listing run from the designer.
    bool DesdeDisenador = false;
    QString Rangos;
    QString Filtros;

    // Shows the report in the preview window; prints it (the print dialog
    // or the current printer, as the general parameters say).
    void Previsualizar();
    void Imprimir();

    // The layout of the last preparation (for who checks it): the width of
    // the title, the values per card column, and the column of each field.
    int AnchoTitulo() const { return fAnchoTitulo; }
    int ValoresPorColumnaFicha() const { return fValoresPorColumna; }
    struct TColumnaListado {
        fw::dataset::TField* Campo = nullptr;
        int Left = 0;
        int Top = 0;
        int Width = 0;
    };
    const std::vector<TColumnaListado>& Columnas() const { return fColumnas; }
    // Builds the layout from the settings (done at every preparation).
    void ConstruirFormato();

    // Fixed parts.
    fw::report::TQRBand* PageHeader = nullptr;
    fw::report::TQRSysData* QRTitulo = nullptr;
    fw::report::TQRLabel* TituloNombreEmpresa = nullptr;
    fw::report::TQRImage* TituloLogotipoEmpresa = nullptr;
    fw::report::TQRMemo* MemoRestricciones = nullptr;
    fw::report::TQRGroup* BandaCabeceraGrupo = nullptr;
    fw::report::TQRBand* BandaDetalle = nullptr;
    fw::report::TQRShape* BordeBandaDetalle = nullptr;
    fw::report::TQRBand* BandaPieGrupo = nullptr;
    fw::report::TQRBand* BandaTotales = nullptr;
    fw::report::TQRBand* PageFooter = nullptr;
    fw::report::TQRSysData* QRNumeroPagina = nullptr;
    fw::report::TQRSysData* QRFechaImpreso = nullptr;

    // The caption a column takes: the field name when it holds a blank,
    // else its abbreviation.
    static QString TituloColumna(const QString& Campo);
    // What the user asked for on the active window (its enabled edits,
    // lists and ticked boxes, the analysis-group ranges it narrows by) as
    // a listing's restrictions memo shows it; band reports of their own
    // print it the same way.
    static QString RestriccionesFormularioActivo();

private:
    void CrearFormulario();
    void AntesDeImprimir(bool& Imprimir);
    void PrepararPagina();
    void ConstruirFormatoLista();
    void ConstruirFormatoFicha();
    void LiberarComponentes();
    void NumerarCampos();
    void TextoRestricciones();
    void CabeceraAntesDeImprimir();
    void CabeceraGrupoAntesDeImprimir();
    void DetalleAntesDeImprimir();
    void SumasAntesDeImprimir(fw::report::TQRBand& Banda, bool Grupo);
    void FormatearValor(fw::report::TQRPrintable& Item, fw::dataset::TField* Campo, QString& Valor);
    fw::report::TQRLabel* EtiquetaTitulo(fw::report::TQRBand* Banda, const QString& Nombre, const QString& Campo);
    QString NombreEmpresa() const;
    QString LogotipoEmpresa() const;

    std::unique_ptr<fw::report::TQuickRep> fInforme;
    std::vector<TColumnaListado> fColumnas;
    std::vector<fw::report::TQRPrintable*> fCreados; // freed at each build
    std::vector<fw::report::TQRExpr*> fSumasGrupo;
    std::vector<fw::report::TQRExpr*> fTotales;
    std::vector<fw::report::TQRPrintable*> fValores;
    QStringList fListaInstrucciones;
    bool fTieneInstrucciones = false;
    int fAnchoTitulo = 750;
    int fValoresPorColumna = 1;
    bool fRestricciones = false;
};
