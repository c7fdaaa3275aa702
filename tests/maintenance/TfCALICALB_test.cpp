// Calibration records: numbering, the points and repetitions taken from
// the equipment, the grid kept as forty "|" per line, pasting a block, and
// the next calibration date moved (or not) as records are stored and
// deleted.
#include "tests/common/MaestrosFixture.h"
#include "tests/maintenance/MantenimientoFixture.h"

#include "data/TZRBTable.h"
#include "maintenance/TfCALICALB.h"
#include "quality/TMDCalidad.h"
#include "tests/fixtures/ConductorVentana.h"

#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

class RegistrosCalibracionTest : public ProgramasEnAreaTest<MantenimientoTest> {
protected:
    void SetUp() override
    {
        MantenimientoTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1000, 700));
        calidad = TMDCalidad::CrearMDCalidad(inic.get());
        RegistrarRegistrosCalibracion();
        Sql(QStringLiteral(
                "INSERT INTO EQUIPO (CodigoEquipo, Descripcion, NumeroPuntosCalibracion, "
                "NumeroReiteraciones, IntervaloCalibracion, FechaProxCalBloqueada) VALUES (?, ?, ?, ?, ?, ?)"),
            {"EQ1", "Calibre digital", 5, 3, 12, "NO"});
    }
    void TearDown() override
    {
        CerrarArea({"TfCALICALB"});
        delete MDCalidad;
        MantenimientoTest::TearDown();
    }
    TfCALICALB* AbrirRegistros() { return Abrir<TfCALICALB>("TfCALICALB", "fCALICALB"); }
    // A new record typed in and saved.
    void Nuevo(TfCALICALB* Form, const QString& Equipo, const QDateTime& Fecha, int Puntos = 0)
    {
        Form->AgregarClick(Form);
        ASSERT_EQ(Form->Table1->State(), TDataSetState::dsInsert);
        Form->Table1->FieldByName("CodigoEquipo")->SetAsString(Equipo);
        Form->Table1->FieldByName("Fecha")->SetAsDateTime(Fecha);
        if (Puntos)
            Form->Table1->FieldByName("NumeroPuntosCalibracion")->SetAsInteger(Puntos);
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    QString Proxima() { return Consulta("SELECT FechaProximaCalibracion FROM EQUIPO WHERE CodigoEquipo = ?", {"EQ1"}); }
    TMDCalidad* calidad = nullptr;
};

TEST_F(RegistrosCalibracionTest, NewRecordsAreNumberedTakeTheEquipmentsPointsAndMoveTheNextDate)
{
    auto* form = AbrirRegistros();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Introducción de Registros de Calibración");
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "EQ1", F(2026, 3, 15)));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT NumeroRegistro || '|' || NumeroPuntosCalibracion || '|' || NumeroReiteraciones || '|' "
                       "|| Aceptado FROM CALIBRAC"),
              "1|5|3|NO");
    EXPECT_TRUE(Proxima().startsWith(QStringLiteral("15/03/2027"))) << Proxima().toStdString();
    // An empty grid: forty lines of forty "|".
    const QString datos = Consulta("SELECT DatosCalibracion FROM CALIBRAC WHERE NumeroRegistro = ?", {1});
    const QString linea = QString(40, u'|');
    EXPECT_EQ(datos.split(QStringLiteral("\r\n")), QStringList(40, linea)) << datos.size();

    // 7 points typed stay; an older record leaves the next date alone.
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "EQ1", F(2026, 1, 10), 7));
    EXPECT_EQ(Consulta("SELECT NumeroPuntosCalibracion || '|' || NumeroReiteraciones FROM CALIBRAC WHERE "
                       "NumeroRegistro = ?",
                       {2}),
              "7|3");
    EXPECT_TRUE(Proxima().startsWith(QStringLiteral("15/03/2027"))) << Proxima().toStdString();

    // A missing equipment is refused and the record stays in edit.
    form->AgregarClick(form);
    form->Table1->FieldByName("CodigoEquipo")->SetAsString("NOEXISTE");
    Limpiar();
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el Equipo!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    form->Table1->Cancel();

    // With the date locked nothing moves.
    Sql("UPDATE EQUIPO SET FechaProxCalBloqueada = ?, FechaProximaCalibracion = ?", {"SI", F(2030, 1, 1)});
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "EQ1", F(2026, 5, 20)));
    EXPECT_TRUE(Proxima().startsWith(QStringLiteral("01/01/2030"))) << Proxima().toStdString();
    EXPECT_EQ(Consulta("SELECT MAX(NumeroRegistro) FROM CALIBRAC"), "3");
}

TEST_F(RegistrosCalibracionTest, DeletingTheOnlyRecordAsksForTheDateAndAnEmptyAnswerKeepsIt)
{
    Sql("UPDATE EQUIPO SET FechaProximaCalibracion = ?", {F(2026, 9, 1)});
    auto* form = AbrirRegistros();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "EQ1", F(2026, 2, 1)));
    EXPECT_TRUE(Proxima().startsWith(QStringLiteral("01/02/2027"))) << Proxima().toStdString();
    Responder({"SI", ""});
    Limpiar();
    form->Eliminar1Click(form);
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CALIBRAC"), "0");
    const QStringList mostrados = Mostrados();
    EXPECT_TRUE(
        mostrados.join(u'\n').contains(QStringLiteral("Introduzca la Fecha de Próxima Calibración para el Equipo EQ1")))
        << Lista(mostrados);
    EXPECT_TRUE(Proxima().startsWith(QStringLiteral("01/02/2027"))) << Proxima().toStdString();
}

TEST_F(RegistrosCalibracionTest, GridTextPasteAndClippingFollowTheCells)
{
    QTableWidget rejilla(TfCALICALB::kFilasRejilla, TfCALICALB::kColumnasRejilla);
    const QString bloque = QStringLiteral("a\tb\tc\td\r\ne\tf\tg\th\r\ni\tj\tk\tl\r\n");
    TfCALICALB::PegarTexto(rejilla, 5, 2, bloque);
    const auto celda = [&](int Fila, int Columna) {
        return rejilla.item(Fila, Columna) ? rejilla.item(Fila, Columna)->text() : QString();
    };
    EXPECT_EQ(celda(5, 2), "a");
    EXPECT_EQ(celda(5, 5), "d");
    EXPECT_EQ(celda(7, 5), "l");
    EXPECT_EQ(celda(8, 2), "");
    EXPECT_EQ(celda(5, 6), "");
    // Beyond the 40 by 40 cells nothing is written.
    TfCALICALB::PegarTexto(rejilla, 38, 38, bloque);
    EXPECT_EQ(celda(38, 38), "a");
    EXPECT_EQ(celda(39, 39), "f");
    const QString texto = TfCALICALB::TextoRejilla(rejilla);
    const QStringList lineas = texto.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.size(), 41);
    EXPECT_EQ(lineas.at(5), QStringLiteral("||a|b|c|d|") + QString(34, u'|'));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(lineas.at(i).count(u'|'), 40) << i;
    QTableWidget otra(TfCALICALB::kFilasRejilla, TfCALICALB::kColumnasRejilla);
    TfCALICALB::LlenarRejilla(otra, texto);
    EXPECT_EQ(TfCALICALB::TextoRejilla(otra), texto);

    // Through the form: the paste lands at the current cell, which stays.
    auto* form = AbrirRegistros();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(Nuevo(form, "EQ1", F(2026, 3, 15)));
    form->Table1->First();
    QApplication::clipboard()->setText(bloque);
    form->GridDatosCalibracion->setCurrentCell(5, 2);
    form->Pegar1Click(form);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(form->GridDatosCalibracion->currentRow(), 5);
    EXPECT_EQ(form->GridDatosCalibracion->currentColumn(), 2);
    ASSERT_TRUE(form->GrabarRegistroCalibracion());
    const QString datos = Consulta("SELECT DatosCalibracion FROM CALIBRAC WHERE NumeroRegistro = ?", {1});
    EXPECT_TRUE(datos.contains(QStringLiteral("||a|b|c|d|"))) << datos.left(300).toStdString();
}

} // namespace

namespace tecleoCalibracion {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

// A click on the cell, then the reading typed into the editor the click
// opens (the grid opens one as its current cell changes).
void TeclearLectura(QTableWidget* Rejilla, int Fila, int Columna, const QString& Texto)
{
    const QRect celda = Rejilla->visualRect(Rejilla->model()->index(Fila, Columna));
    ASSERT_TRUE(celda.isValid());
    QTest::mouseClick(Rejilla->viewport(), Qt::LeftButton, {}, celda.center());
    TConductorVentana::Procesar();
    ASSERT_EQ(Rejilla->currentRow(), Fila);
    ASSERT_EQ(Rejilla->currentColumn(), Columna);
    QWidget* foco = TConductorVentana::Foco();
    ASSERT_TRUE(foco && Rejilla->isAncestorOf(foco)) << "the click opened no editor";
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(Texto));
}

// Typed into the editor Tab opened, its cell checked first.
void TeclearAqui(QTableWidget* Rejilla, int Fila, int Columna, const QString& Texto)
{
    ASSERT_EQ(Rejilla->currentRow(), Fila);
    ASSERT_EQ(Rejilla->currentColumn(), Columna) << "Tab did not bring the cursor to this cell";
    QWidget* foco = TConductorVentana::Foco();
    ASSERT_TRUE(foco && Rejilla->isAncestorOf(foco)) << "no editor open in the cell";
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::Teclear(Texto));
}

// The cell (Fila, Columna) of the grid as DatosCalibracion keeps it.
QString Lectura(const QString& Datos, int Fila, int Columna)
{
    return Datos.split(QStringLiteral("\r\n")).value(Fila).split(u'|').value(Columna);
}

// A new record typed from the keyboard: the equipment and who calibrated
// typed in the header, the readings typed cell by cell on the "Detalle"
// page (Tab along a row, Down to the next), ✓; every reading found in
// DatosCalibracion. Then a stored reading typed anew is kept.
TEST_F(RegistrosCalibracionTest, TheReadingsTypedIntoTheGridAreStoredAsTyped)
{
    auto* form = TConductorVentana::AbrirComoMenu<TfCALICALB>("TfCALICALB", "fCALICALB");
    ASSERT_TRUE(form);
    Limpiar();
    TConductorVentana::Tecla(Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoEquipo, "EQ1"));
    // Leaving the equipment typed finds it.
    ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditRealizadoPor, "Laboratorio Sur"))
        << Lista(Mostrados());
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());

    const int pagina = form->PageControl1->indexOf(form->TabDetalle);
    QTest::mouseClick(form->PageControl1->tabBar(), Qt::LeftButton, {},
                      form->PageControl1->tabBar()->tabRect(pagina).center());
    TConductorVentana::Procesar();
    ASSERT_EQ(form->PageControl1->currentWidget(), form->TabDetalle);
    QTableWidget* rejilla = form->GridDatosCalibracion;
    ASSERT_NO_FATAL_FAILURE(TeclearLectura(rejilla, 0, 0, "10,01"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(TeclearAqui(rejilla, 0, 1, "10,02"));
    TConductorVentana::Tecla(Qt::Key_Tab);
    ASSERT_NO_FATAL_FAILURE(TeclearAqui(rejilla, 0, 2, "9,98"));
    TConductorVentana::Tecla(Qt::Key_Down);
    ASSERT_NO_FATAL_FAILURE(TeclearAqui(rejilla, 1, 2, "20,03"));
    ASSERT_NO_FATAL_FAILURE(TeclearLectura(rejilla, 1, 0, "Punto 2"));
    // The readings typed so far stay in their cells.
    EXPECT_EQ(rejilla->item(0, 0) ? rejilla->item(0, 0)->text() : QString(), "10,01");
    EXPECT_EQ(rejilla->item(1, 2) ? rejilla->item(1, 2)->text() : QString(), "20,03");
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT NumeroRegistro || '|' || CodigoEquipo || '|' || RealizadoPor FROM CALIBRAC"),
              "1|EQ1|Laboratorio Sur");
    QString datos = Consulta("SELECT DatosCalibracion FROM CALIBRAC WHERE NumeroRegistro = ?", {1});
    const struct {
        int Fila, Columna;
        const char* Texto;
    } lecturas[] = {{0, 0, "10,01"}, {0, 1, "10,02"}, {0, 2, "9,98"}, {1, 0, "Punto 2"},
                    {1, 2, "20,03"}, {0, 3, ""},      {1, 1, ""},     {2, 0, ""}};
    for (const auto& l : lecturas)
        EXPECT_EQ(Lectura(datos, l.Fila, l.Columna), QString::fromUtf8(l.Texto)) << l.Fila << "," << l.Columna;
    // What was typed stays on screen after the save.
    EXPECT_EQ(rejilla->item(0, 2) ? rejilla->item(0, 2)->text() : QString(), "9,98");

    // A stored reading typed anew: the record goes into edit and keeps it.
    ASSERT_NO_FATAL_FAILURE(TeclearLectura(rejilla, 0, 1, "10,07"));
    TConductorVentana::Tecla(Qt::Key_Return);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit) << "typing into a cell puts the record into edit";
    TConductorVentana::Pulsar(form->pbConforme);
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);
    datos = Consulta("SELECT DatosCalibracion FROM CALIBRAC WHERE NumeroRegistro = ?", {1});
    EXPECT_EQ(Lectura(datos, 0, 1), "10,07");
    EXPECT_EQ(Lectura(datos, 0, 0), "10,01");
    EXPECT_EQ(Lectura(datos, 1, 2), "20,03");
    EXPECT_EQ(rejilla->item(0, 1) ? rejilla->item(0, 1)->text() : QString(), "10,07");

    // And the record read again shows the grid as stored.
    form->Table1->Refresh();
    TConductorVentana::Procesar();
    EXPECT_EQ(rejilla->item(0, 1) ? rejilla->item(0, 1)->text() : QString(), "10,07");
    EXPECT_EQ(rejilla->item(1, 0) ? rejilla->item(1, 0)->text() : QString(), "Punto 2");
}

// A reading typed and still in its cell's editor when the window is closed
// by its frame or by the menu's "C&errar" (which a record in edit keeps
// disabled), neither of which takes the focus from the editor: on a new
// record with the question about what is not stored answered "NO", and on
// a stored record, which the reading puts into edit, the record is stored
// with every reading typed.
TEST_F(RegistrosCalibracionTest, AReadingStillInItsEditorIsStoredWhenTheWindowIsClosed)
{
    const struct {
        const char* Caso;
        bool Guardado; // the record stored with ✓ before the last reading
        bool PorMenu;
    } casos[] = {{"new record, frame", false, false},
                 {"stored record, frame", true, false},
                 {"stored record, menu", true, true}};
    int vuelta = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Sql("DELETE FROM CALIBRAC");
        auto* form = TConductorVentana::AbrirComoMenu<TfCALICALB>("TfCALICALB", "fCALICALB");
        ASSERT_TRUE(form);
        QPointer<TfCALICALB> abierta(form);
        TConductorVentana::Tecla(Qt::Key_F5);
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoEquipo, "EQ1"));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditRealizadoPor, "Metrologia Norte"));
        const int pagina = form->PageControl1->indexOf(form->TabDetalle);
        QTest::mouseClick(form->PageControl1->tabBar(), Qt::LeftButton, {},
                          form->PageControl1->tabBar()->tabRect(pagina).center());
        TConductorVentana::Procesar();
        const QString primera = QStringLiteral("4,2%1").arg(++vuelta);
        const QString ultima = QStringLiteral("5,3%1").arg(vuelta);
        ASSERT_NO_FATAL_FAILURE(TeclearLectura(form->GridDatosCalibracion, 0, 0, primera));
        if (c.Guardado) {
            TConductorVentana::Pulsar(form->pbConforme);
            ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
            ASSERT_NO_FATAL_FAILURE(TeclearLectura(form->GridDatosCalibracion, 0, 1, ultima));
        } else {
            TConductorVentana::Tecla(Qt::Key_Tab);
            ASSERT_NO_FATAL_FAILURE(TeclearAqui(form->GridDatosCalibracion, 0, 1, ultima));
        }
        Limpiar();
        Responder({"NO"});
        if (c.PorMenu) {
            ASSERT_TRUE(form->Cerrar1);
            form->Cerrar1->trigger();
        } else {
            auto* marco = qobject_cast<QMdiSubWindow*>(form->parentWidget());
            ASSERT_TRUE(marco);
            marco->close();
        }
        TConductorVentana::Procesar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Mostrados().size(), 1) << Lista(Mostrados());
        EXPECT_TRUE(Mostrados().value(0).endsWith("¿Desea cancelar la grabación?")) << Lista(Mostrados());
        EXPECT_FALSE(abierta) << "the window stayed open";
        EXPECT_EQ(Consulta("SELECT CodigoEquipo || '|' || RealizadoPor FROM CALIBRAC"), "EQ1|Metrologia Norte");
        const QString datos = Consulta("SELECT DatosCalibracion FROM CALIBRAC");
        EXPECT_EQ(Lectura(datos, 0, 0), primera) << datos.left(100).toStdString();
        EXPECT_EQ(Lectura(datos, 0, 1), ultima) << datos.left(100).toStdString();
        if (abierta)
            CerrarArea({"TfCALICALB"});
    }
}

} // namespace tecleoCalibracion
