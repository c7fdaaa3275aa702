// The selection of request-for-quotation lines for a supplier offer,
// created as the offer form creates it (by class name): quantities still
// without offer, the state a marked line takes ("Terminada" once it covers
// them), what acceptance and cancelling hand back.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfOPROISOL.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/purchasing/ListadosComprasFixture.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <memory>

namespace {

// Fills requests for two suppliers and drives the selection window from inside its own run. The
// import tests queue a zero-delay timer first and then call ImportacionSolicitudes, whose event
// loop fires the lambda that types, marks lines and finally presses accept or cancel. Once that
// call returns, its result and the rows in LTemporal are what the test checks. The starting
// supplier travels through ProveedorImportacionSolicitudes, state that outlives a test, so it is
// set before the run and zeroed in TearDown.
class TfOPROISOLTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped())
            return;
        ProveedorCompras(7);
        ProveedorCompras(8);
        Solicitud(40, 7, "Pendiente", "REF-1");
        Solicitud(41, 7, "Pendiente", "REF-2");
        Solicitud(42, 7, "Terminada", "REF-1");
        Solicitud(43, 8, "Pendiente", "REF-1");
        LineaSolicitud(40, 1, 10, "Pendiente");
        LineaSolicitud(40, 2, 4, "Pendiente");
        // A finished line inside a pending request: request 40 must show two lines, not three.
        LineaSolicitud(40, 3, 6, "Terminada");
        LineaSolicitud(41, 1, 30, "Pendiente");
        // The line is pending but its request is finished, so request 42 can only be left out by
        // the state of its header.
        LineaSolicitud(42, 1, 5, "Pendiente");
        LineaSolicitud(43, 1, 5, "Pendiente");
        // An offer already covers 12 of request 41's 30.
        Sql("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoArticulo, Cantidad, NumeroSolicitud, LineaSolicitud, "
            "Estado) VALUES (90, 1, 'ART1', 12, 41, 1, 'Ofertada')");
    }
    // Runs after a failed assertion too, so neither the supplier nor the class registration
    // carries over to the next test.
    void TearDown() override
    {
        ProveedorImportacionSolicitudes() = 0;
        TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROISOL"), nullptr);
        ListadosComprasTest::TearDown();
    }
    void Solicitud(int Numero, int Proveedor, const char* Estado, const char* Referencia)
    {
        Sql("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor, EstadoGlobal, NuestraReferencia) VALUES "
            "(?, ?, ?, ?, ?)",
            {Numero, F(2026, 6, 1), Proveedor, Estado, Referencia});
    }
    void LineaSolicitud(int Numero, int Linea, double Cantidad, const char* Estado)
    {
        Sql("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, Estado) VALUES (?, "
            "?, ?, ?, ?, ?)",
            {Numero, Linea, QStringLiteral("ART%1").arg(Linea), QStringLiteral("Línea %1").arg(Linea), Cantidad,
             Estado});
    }
    // The window as the offer form makes it.
    static std::unique_ptr<TfOPROISOL> Crear()
    {
        // The cast gives null when the name yields no form or one of another class, hence the
        // ASSERT_TRUE after each call. The caller owns the window.
        return std::unique_ptr<TfOPROISOL>(
            qobject_cast<TfOPROISOL*>(TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfOPROISOL"))));
    }
    // The rows LTemporal hands back: "request/line quantity state covered".
    static QStringList Devueltas(TZRBTable* T)
    {
        QStringList r;
        T->First();
        while (!T->Eof()) {
            r << QStringLiteral("%1/%2 %3 %4 %5")
                     .arg(T->FieldByName("NumeroSolicitud")->AsInteger())
                     .arg(T->FieldByName("Linea")->AsInteger())
                     .arg(double(T->FieldByName("Cantidad")->AsFloat()))
                     .arg(T->FieldByName("Estado")->AsString())
                     .arg(double(T->FieldByName("CantidadRecibida")->AsFloat()));
            T->Next();
        }
        return r;
    }
    static void EditarCelda(TfOPROISOL* F, int Fila, int Columna, const QString& Texto)
    {
        F->DBGrid2->setCurrentCell(Fila, Columna);
        F->DBGrid2->item(Fila, Columna)->setText(Texto);
        // The move to another cell is what ends the edit and triggers the check of the value. From
        // the state column (4) it goes to the quantity (3), from elsewhere to the state; staying
        // on the same cell would signal no change.
        F->DBGrid2->setCurrentCell(Fila, Columna == 4 ? 3 : 4);
    }
};

TEST_F(TfOPROISOLTest, MarkedRequestLinesComeBackWithTheirQuantitiesAndStates)
{
    std::unique_ptr<TfOPROISOL> form = Crear();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Seleccionar las Solicitudes a Incorporar");
    // Set after the window exists but before its run, which is when the supplier edits are filled
    // from it.
    ProveedorImportacionSolicitudes() = 7;
    QTimer::singleShot(0, form.get(), [&] {
        EXPECT_EQ(form->EditNombreProveedor->text(), "Proveedor 7");
        // Called directly in place of a real focus change; this is the step that loads the
        // requests into DBGrid1.
        form->EditNuestraReferenciaExit();
        // Requests 40 and 41 are pending for supplier 7; 42 is finished.
        ASSERT_EQ(form->DBGrid1->rowCount(), 2);
        ASSERT_TRUE(form->IrASolicitud(40));
        // The finished line of request 40 is not offered.
        ASSERT_EQ(form->DBGrid2->rowCount(), 2);
        // Marking the whole request: 10 and 4, both covered.
        form->DBGrid1DblClick();
        EXPECT_EQ(form->ListaSolicitudSeleccionada, QStringList{"40"});
        EXPECT_EQ(form->DBGrid2->item(0, 4)->text(), "Terminada");
        EXPECT_EQ(form->DBGrid2->item(1, 4)->text(), "Terminada");
        // Less than the request still lacks leaves it pending.
        EditarCelda(form.get(), 1, 3, "3");
        EXPECT_EQ(form->DBGrid2->item(1, 4)->text(), "Pendiente");
        // Request 41: 18 still without offer.
        ASSERT_TRUE(form->IrASolicitud(41));
        // 30 requested less the 12 of offer 90 leaves 18.
        EXPECT_EQ(form->DBGrid2->item(0, 3)->text(), "18");
        form->IrALinea(1);
        form->DBGrid2DblClick();
        EXPECT_EQ(form->DBGrid2->item(0, 4)->text(), "Terminada");
        Limpiar();
        // A valid state for an offer line, but not for a request line, so it is refused.
        EditarCelda(form.get(), 0, 4, "Ofertada");
        EXPECT_EQ(Mostrados(), QStringList{"A:¡ El valor \"Ofertada\" de la columna \"Estado\" no es correcto !"});
        // Replaces the refused text before accepting. The 18 would cover the line, yet the state
        // typed by hand is kept.
        EditarCelda(form.get(), 0, 4, "Pendiente");
        form->pbConformeClick();
    });
    EXPECT_TRUE(form->ImportacionSolicitudes());
    // 40/1 comes back as marked; 40/2 was cut from 4 to 3, so it stays pending; 41/1 carries its
    // 18, the typed state and the 12 covered before.
    EXPECT_EQ(Devueltas(form->LTemporal),
              (QStringList{"40/1 10 Terminada 0", "40/2 3 Pendiente 0", "41/1 18 Pendiente 12"}));

    // By our reference alone: the pending requests of any supplier that
    // carry it. Cancelling hands back nothing, whatever was marked.
    ProveedorImportacionSolicitudes() = 0;
    // The same window is used again and its edits still hold supplier 7, which would narrow the
    // search to request 40.
    form->EditCodigoProveedor->clear();
    form->EditNombreProveedor->clear();
    QTimer::singleShot(0, form.get(), [&] {
        form->EditNuestraReferencia->setText("REF-1");
        form->EditNuestraReferenciaExit();
        // REF-1 is on 40, 42 and 43; 42 is finished, which leaves two.
        ASSERT_EQ(form->DBGrid1->rowCount(), 2);
        ASSERT_TRUE(form->IrASolicitud(43));
        form->DBGrid1DblClick();
        form->pbCancelarClick();
    });
    EXPECT_FALSE(form->ImportacionSolicitudes());
    // The three rows of the accepted run are gone as well, not just the line marked in this one.
    EXPECT_TRUE(Devueltas(form->LTemporal).isEmpty());
}

TEST_F(TfOPROISOLTest, AnUnknownSupplierIsRefusedAndNothingChosenGivesAnEmptyTable)
{
    std::unique_ptr<TfOPROISOL> form = Crear();
    ASSERT_TRUE(form);
    QTimer::singleShot(0, form.get(), [&] {
        form->EditCodigoProveedor->setText("99");
        Limpiar();
        form->EditCodigoProveedorExit();
        EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el proveedor!"});
        EXPECT_TRUE(form->EditNombreProveedor->text().isEmpty());
        // The refusal leaves the window usable: a known supplier typed next loads its single
        // request, 43.
        form->EditCodigoProveedor->setText("8");
        form->EditCodigoProveedorExit();
        form->EditNuestraReferenciaExit();
        EXPECT_EQ(form->DBGrid1->rowCount(), 1);
        form->pbConformeClick();
    });
    // True tells that the window was accepted, not that any line was chosen; callers must cope
    // with an empty table.
    EXPECT_TRUE(form->ImportacionSolicitudes());
    EXPECT_TRUE(Devueltas(form->LTemporal).isEmpty());
}

// Needs no timer, as the keys are handed straight to PulsarTecla and the window is never run.
TEST_F(TfOPROISOLTest, F1OpensTheHelpPageOfItsCaption)
{
    std::unique_ptr<TfOPROISOL> form = Crear();
    ASSERT_TRUE(form);
    QStringList ayudas;
    PuertaPantallasPrueba().OnMostrarAyuda = [&](const QString& Titulo) { ayudas << Titulo; };
    // F2 comes first to show that other keys ask for no help: the list must end up with one title.
    form->PulsarTecla(Qt::Key_F2, Qt::NoModifier, QString());
    form->PulsarTecla(Qt::Key_F1, Qt::NoModifier, QString());
    // Removes the test gate while the list its callback captured by reference still exists.
    InstalarPuertaPantallas(nullptr);
    EXPECT_EQ(ayudas, QStringList{"Seleccionar las Solicitudes a Incorporar"});
}

} // namespace
