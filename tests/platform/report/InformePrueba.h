/*
 * Builds a small work report in memory and reads back what outside programs say of its files, so
 * that tests share one known layout and known figures. Constructing TInformeLineas loads the rows
 * into its own dataset, then adds the bands with their items; the caller still has to call Prepare
 * or an export. The report and its field items hold the address of the dataset member, so an
 * instance has to stay where it was built. The bands stay reachable as pointers, so a test can
 * attach handlers or change items before preparing.
 */
#pragma once
// A small band report over work lines of two pieces of equipment: a group
// per equipment with its sums, report totals, page header and footer.
#include "platform/dataset/MemDataSet.h"
#include "platform/report/Report.h"

#include <QProcess>
#include <QTemporaryDir>

namespace informePrueba {

using fw::db::TColumnKind;
using namespace fw::report;

// Values are matched to fields by position, so a row lists Equipo, Descripcion, Tiempo and Importe
// in that order. An empty list gives an open dataset without rows.
inline void LlenarLineas(fw::dataset::TMemDataSet& Ds, const QList<fw::dataset::TFila>& Filas)
{
    Ds.AddFieldDef("Equipo", TColumnKind::Text, 10);
    Ds.AddFieldDef("Descripcion", TColumnKind::Text, 40);
    Ds.AddFieldDef("Tiempo", TColumnKind::Float);
    Ds.AddFieldDef("Importe", TColumnKind::Float);
    Ds.SetFilas(Filas);
    Ds.Open();
}

struct TInformeLineas {
    // Declared ahead of Report so that it is destroyed after it, since the report points at it.
    fw::dataset::TMemDataSet Datos;
    TQuickRep Report;
    TQRBand* Cabecera = nullptr;
    TQRBand* Columnas = nullptr;
    TQRGroup* Grupo = nullptr;
    TQRBand* Detalle = nullptr;
    TQRBand* PieGrupo = nullptr;
    TQRBand* Totales = nullptr;
    TQRBand* Pie = nullptr;

    template <class T> T* Item(TQRBand* B, const QString& Nombre, int X, int W, TQRAlignment A = TQRAlignment::Left)
    {
        T* i = B->Add<T>(Nombre);
        i->Left = X;
        i->Width = W;
        i->Height = 16;
        i->Alignment = A;
        return i;
    }
    TQRDBText* Campo(TQRBand* B, const QString& Campo, int X, int W, TQRAlignment A = TQRAlignment::Left)
    {
        auto* t = Item<TQRDBText>(B, "DB" + Campo, X, W, A);
        t->DataSet = &Datos;
        t->DataField = Campo;
        // Right alignment doubles as the mark of a figure: 1234.5 prints as 1.234,50, while
        // left-aligned texts get no mask.
        if (A == TQRAlignment::Right)
            t->Mask = "#,##0.00";
        return t;
    }
    TQRExpr* Suma(TQRBand* B, const QString& Campo, int X, int W, bool PorGrupo)
    {
        // The band's name keeps the two sums of one field apart, as in SumaTiempoPieGrupo and
        // SumaTiempoTotales.
        auto* e = Item<TQRExpr>(B, "Suma" + Campo + B->Name, X, W, TQRAlignment::Right);
        e->Expression = "Sum(" + Campo + ")";
        e->Mask = "#,##0.00";
        e->Master = &Report;
        // A sum reset after printing covers one group: with TresLineas, Tiempo gives 3.5 and then
        // 0.5, while the sum left running reaches 4.0.
        e->ResetAfterPrint = PorGrupo;
        return e;
    }

    explicit TInformeLineas(const QList<fw::dataset::TFila>& Filas)
    {
        LlenarLineas(Datos, Filas);
        Report.DataSet = &Datos;
        Report.ReportTitle = "Partes de trabajo";
        Cabecera = Report.AddBand("PageHeader", TQRBandType::PageHeader);
        Cabecera->Height = 40;
        auto* titulo = Item<TQRSysData>(Cabecera, "QRTitulo", 0, 400);
        titulo->Data = TQRSysDataType::ReportTitle;
        titulo->Font.setBold(true);
        Columnas = Report.AddBand("Columnas", TQRBandType::ColumnHeader);
        Columnas->Height = 20;
        Item<TQRLabel>(Columnas, "LBDescripcion", 0, 192)->Caption = "Descripción";
        Item<TQRLabel>(Columnas, "LBTiempo", 192, 96, TQRAlignment::Right)->Caption = "Tiempo";
        Item<TQRLabel>(Columnas, "LBImporte", 288, 192, TQRAlignment::Right)->Caption = "Importe";
        Grupo = Report.AddGroup("CabeceraGrupo");
        Grupo->Expression = "Equipo";
        Grupo->Height = 20;
        Campo(Grupo, "Equipo", 0, 192);
        Detalle = Report.AddBand("Detalle", TQRBandType::Detail);
        Detalle->Height = 16;
        Campo(Detalle, "Descripcion", 0, 192);
        Campo(Detalle, "Tiempo", 192, 96, TQRAlignment::Right);
        Campo(Detalle, "Importe", 288, 192, TQRAlignment::Right);
        PieGrupo = Report.AddBand("PieGrupo", TQRBandType::GroupFooter);
        PieGrupo->Height = 18;
        Grupo->FooterBand = PieGrupo;
        Suma(PieGrupo, "Tiempo", 192, 96, true);
        Suma(PieGrupo, "Importe", 288, 192, true);
        Totales = Report.AddBand("Totales", TQRBandType::Summary);
        Totales->Height = 18;
        Item<TQRLabel>(Totales, "LBTotal", 0, 192)->Caption = "Total";
        Suma(Totales, "Tiempo", 192, 96, false);
        Suma(Totales, "Importe", 288, 192, false);
        Pie = Report.AddBand("PageFooter", TQRBandType::PageFooter);
        Pie->Height = 20;
        auto* pagina = Item<TQRSysData>(Pie, "QRNumeroPagina", 300, 100);
        pagina->Text = "Página  ";
    }
};

inline QList<fw::dataset::TFila> TresLineas()
{
    return {{"EQ1", "Revisión", 1.5, 1234.5}, {"EQ1", "Engrase", 2.0, 100.0}, {"EQ2", "Cambio", 0.5, 10.0}};
}

// The output of a tool (pdftotext, pdfinfo, unzip) on a file.
inline QString Salida(const QString& Programa, const QStringList& Argumentos)
{
    QProcess p;
    p.start(Programa, Argumentos);
    // Only standard output is returned, so a tool that cannot start yields an empty string and a
    // search for expected text in it fails.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace informePrueba
