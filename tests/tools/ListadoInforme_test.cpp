// The programmable listing report's layouts: the title's width by paper and
// orientation; columns in proportion to their weights (weights adding up to
// nothing share the width alike) and as many columns as the dataset has;
// every card value inside the page; sums only where asked; times, empty
// dates and the per-row instructions.
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/report/Export.h"
#include "platform/report/Report.h"
#include "platform/widgets/MessageService.h"
#include "tools/TfGENELPRO.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace listado_informe_test {

using fw::db::TColumnKind;

std::unique_ptr<fw::dataset::TMemDataSet> Datos(int Campos, int Filas = 1)
{
    auto d = std::make_unique<fw::dataset::TMemDataSet>();
    for (int c = 0; c < Campos; ++c)
        d->AddFieldDef(QString("Campo%1").arg(c), TColumnKind::Text, 10);
    QList<fw::dataset::TFila> filas;
    for (int f = 0; f < Filas; ++f) {
        fw::dataset::TFila fila;
        for (int c = 0; c < Campos; ++c)
            fila << QString("v%1_%2").arg(f).arg(c);
        filas << fila;
    }
    d->SetFilas(filas);
    d->Open();
    return d;
}

TEST(ListadoInforme, AnchoDelTituloPorPapelYOrientacion)
{
    struct Caso {
        const char* papel;
        bool apaisado;
        int ancho;
    };
    auto datos = Datos(2);
    for (const Caso& c :
         {Caso{"A4", false, 750}, Caso{"A4", true, 1047}, Caso{"A3", false, 1047}, Caso{"A3", true, 1511}}) {
        TfGENELPRO l;
        l.DataSet = datos.get();
        l.TamanioPagina = c.papel;
        l.Apaisado = c.apaisado;
        ASSERT_TRUE(l.QuickReport()->Prepare());
        EXPECT_EQ(l.AnchoTitulo(), c.ancho) << c.papel << c.apaisado;
    }
}

TEST(ListadoInforme, ColumnasProporcionalesYPesosNulos)
{
    auto datos = Datos(3);
    struct Caso {
        const char* formato;
        std::vector<int> anchos; // the widths printed (each width less 2)
    };
    for (const Caso& c : {Caso{"1|2|1", {185, 373, 185}}, Caso{"0|0|0", {248, 248, 248}}, Caso{"", {248, 248, 248}}}) {
        TfGENELPRO l;
        l.DataSet = datos.get();
        l.FormatoColumnas = c.formato;
        ASSERT_TRUE(l.QuickReport()->Prepare());
        std::vector<int> anchos;
        for (const auto& col : l.Columnas())
            anchos.push_back(col.Width);
        EXPECT_EQ(anchos, c.anchos) << c.formato;
    }
    // Columns past two hundred are listed too.
    auto muchas = Datos(230);
    TfGENELPRO l;
    l.DataSet = muchas.get();
    ASSERT_TRUE(l.QuickReport()->Prepare());
    EXPECT_EQ(l.Columnas().size(), 230u);
}

TEST(ListadoInforme, CadaValorDeFichaQuedaDentroDeLaPagina)
{
    struct Caso {
        int campos;
        int columnas;
        int porColumna;
    };
    // 7 values in 3 card columns: 3 per column; fewer values than half the
    // columns: one per column.
    for (const Caso& c : {Caso{7, 3, 3}, Caso{2, 5, 1}, Caso{6, 6, 1}, Caso{4, 1, 4}}) {
        auto datos = Datos(c.campos);
        TfGENELPRO l;
        l.DataSet = datos.get();
        l.EsFormatoFicha = true;
        l.NumeroColumnasFicha = c.columnas;
        ASSERT_TRUE(l.QuickReport()->Prepare());
        EXPECT_EQ(l.ValoresPorColumnaFicha(), c.porColumna);
        ASSERT_EQ(static_cast<int>(l.Columnas().size()), c.campos);
        for (const auto& col : l.Columnas())
            EXPECT_LE(col.Left + col.Width, l.AnchoTitulo()) << c.campos << "/" << c.columnas;
        // As many card columns as fields: each value at the top of its own.
        if (c.campos == c.columnas)
            for (const auto& col : l.Columnas())
                EXPECT_EQ(col.Top, 17);
    }
}

TEST(ListadoInforme, SumasSoloDondeSePidenYFormatoDeValores)
{
    fw::dataset::TMemDataSet d;
    d.AddFieldDef("Codigo", TColumnKind::Integer);
    d.AddFieldDef("Importe", TColumnKind::Decimal);
    d.AddFieldDef("Coste", TColumnKind::Decimal);
    d.AddFieldDef("HoraInicio", TColumnKind::DateTime);
    d.AddFieldDef("Fecha", TColumnKind::DateTime);
    d.AddFieldDef("Descripcion", TColumnKind::Text, 20);
    d.AddFieldDef("InstruccionesListado", TColumnKind::Memo);
    d.SetFilas(
        {{1, 10.0, 1.0, QDateTime(QDate(1899, 12, 30), QTime(8, 30)), QVariant(), "Uno", "Negrita\nDescripcion=JR"},
         {2, 20.0, 2.0, QDateTime(QDate(1899, 12, 30), QTime(9, 0)), QDateTime(QDate(2026, 5, 1), QTime()), "Dos",
          ""}});
    d.Open();
    struct Caso {
        const char* totales;
        bool importe;
        bool coste;
    };
    for (const Caso& c : {Caso{"Todas", true, true}, Caso{"Ninguna", false, false}, Caso{"Coste", false, true}}) {
        TfGENELPRO l;
        l.DataSet = &d;
        l.ColumnasConTotales = c.totales;
        ASSERT_TRUE(l.QuickReport()->Prepare());
        const QString csv = fw::report::TextoCSV(l.QuickReport()->PreparedPages());
        const QStringList lineas = csv.split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
        ASSERT_GE(lineas.size(), 3) << csv.toStdString();
        const QString total = lineas.last();
        EXPECT_EQ(total.contains("30"), c.importe) << c.totales << " " << total.toStdString();
        EXPECT_EQ(total.contains("3"), c.coste || c.importe) << c.totales << " " << total.toStdString();
        // Times as times, the empty date empty; the instructions are no
        // column.
        EXPECT_TRUE(csv.contains("08:30:00")) << csv.toStdString();
        EXPECT_TRUE(csv.contains("01/05/2026")) << csv.toStdString();
        EXPECT_FALSE(csv.contains("Negrita"));
        EXPECT_FALSE(csv.contains("30/12/1899"));
    }
}

// A row whose instructions start with "Negrita" prints bold, every other
// row regular; the user's cancel stops the listing at the row it came on,
// keeping the pages made so far.
TEST(ListadoInforme, FilasEnNegritaYCancelacion)
{
    const struct {
        const char* Instrucciones;
        bool Negrita;
    } filas[] = {{"Negrita", true}, {"", false}, {"Negrita\nDescripcion=JR", true}, {"Descripcion=JR", false}};
    fw::dataset::TMemDataSet d;
    d.AddFieldDef("Codigo", TColumnKind::Integer);
    d.AddFieldDef("Descripcion", TColumnKind::Text, 20);
    d.AddFieldDef("InstruccionesListado", TColumnKind::Memo);
    QList<fw::dataset::TFila> valores;
    for (int i = 0; i < int(std::size(filas)); ++i)
        valores << fw::dataset::TFila{i + 1, QString("Fila%1").arg(i + 1), QString::fromUtf8(filas[i].Instrucciones)};
    d.SetFilas(valores);
    d.Open();
    TfGENELPRO l;
    l.DataSet = &d;
    ASSERT_TRUE(l.QuickReport()->Prepare());
    QList<bool> negritas;
    for (const auto& pagina : l.QuickReport()->PreparedPages().Pages())
        for (const auto& banda : pagina.Bandas)
            if (banda.Tipo == fw::report::TQRBandType::Detail)
                for (const auto& e : banda.Elementos)
                    if (e.Tipo == fw::report::TTipoElemento::Texto && e.Texto.startsWith("Fila"))
                        negritas << e.Font().bold();
    QList<bool> esperadas;
    for (const auto& f : filas)
        esperadas << f.Negrita;
    EXPECT_EQ(negritas, esperadas);

    // Cancelled (the progress window's button) as the third row is reached.
    auto filasDetalle = std::make_unique<fw::dataset::TMemDataSet>();
    filasDetalle->AddFieldDef("Codigo", TColumnKind::Integer);
    QList<fw::dataset::TFila> muchas;
    for (int i = 1; i <= 200; ++i)
        muchas << fw::dataset::TFila{i};
    filasDetalle->SetFilas(muchas);
    filasDetalle->Open();
    TfGENELPRO c;
    c.DataSet = filasDetalle.get();
    filasDetalle->AfterScroll = [](fw::dataset::TDataSet& D) {
        if (D.FieldByName("Codigo")->AsInteger() == 3)
            fw::ui::TMessageService::Instance().ListadoCancelado = true;
    };
    c.QuickReport()->Prepare();
    filasDetalle->AfterScroll = nullptr;
    fw::ui::TMessageService::Instance().ListadoCancelado = false;
    int detalles = 0;
    for (const auto& pagina : c.QuickReport()->PreparedPages().Pages())
        for (const auto& banda : pagina.Bandas)
            detalles += banda.Tipo == fw::report::TQRBandType::Detail;
    EXPECT_GE(detalles, 2);
    EXPECT_LE(detalles, 3);
}

} // namespace listado_informe_test
