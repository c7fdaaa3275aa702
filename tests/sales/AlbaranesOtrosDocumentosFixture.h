/*
 * Lets a test drive the delivery-note window without a user. The set-up creates the modules, the
 * screen gate and the main area, then the parameters, customers, articles and warehouse. A test
 * queues the search answers, opens the window, triggers an import and checks the tables by query.
 * Search answers, gate hooks and stock routines are shared state outside the test object, so they
 * are reset around each test.
 */
#pragma once
// The delivery-note window opened by the program's own registration, for
// the notes made from other documents: copies, recurring receipts,
// customer orders and work orders.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/TMDAlmacen.h"

#include <QToolButton>

// The searches answered in order; the tables searched kept.
class TBusquedaAlbaranes : public IServiciosBusqueda {
public:
    // Records the search, then hands out the next queued answer: with A and B queued, the first
    // search gets A, the second B and a third no value, as when nothing is chosen.
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int, const QString& Filtro,
                                             const QString&) override
    {
        Tablas << NombreTabla;
        Filtros << Filtro;
        if (Respuestas.isEmpty())
            return std::nullopt;
        return Respuestas.takeFirst();
    }
    // Static so that tests reach them without the object given to the gate; they outlive a test,
    // hence the clearing in the set-up.
    static inline QStringList Tablas;
    static inline QStringList Filtros;
    static inline QList<QStringList> Respuestas;
};

class AlbaranesOtrosDocumentosTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        TBusquedaAlbaranes::Tablas.clear();
        TBusquedaAlbaranes::Filtros.clear();
        TBusquedaAlbaranes::Respuestas.clear();
        PuertaPantallasPrueba().Busqueda.reset(new TBusquedaAlbaranes());
        // A fatal failure inside a helper only returns from the helper; the macro makes it end the
        // set-up here too.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        Cliente(8, QStringLiteral("Normal"));
        // There is no condition, so it changes both customers and has to follow their insertion.
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos'");
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        Sql("INSERT INTO NALMACEN (Codigo, Nombre, UbicacionSalida) VALUES ('A1', 'Central', 'S1')");
    }
    void TearDown() override
    {
        // The window goes first, while the modules deleted further down still exist.
        CerrarArea({"TfFACTALBA"});
        // Tests assign lambdas that capture their own locals, so the hooks must not outlive the
        // test.
        PuertaPantallasPrueba().OnMantenimientoLista = {};
        PuertaPantallasPrueba().OnMostrarDetalle = {};
        TMDAlmacen::RutinasRedefinidas.clear();
        TMDAlmacen::MDAlmacenExt().InsertarMovimiento = nullptr;
        TMDAlmacen::MDAlmacenExt().InsertarMovimientosMontaje = nullptr;
        fw::ui::TMessageService::Instance().SetResponder({});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    // The refresh makes the window's table read rows already inserted by SQL. A note inserted
    // after opening needs another refresh by the test. Returns null if the window did not open.
    TfFACTALBA* AbrirAlbaranes()
    {
        auto* form = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        if (form)
            form->Table1->Refresh();
        return form;
    }
    // Inserts a header only, without lines, so a later count of LALBARAN shows just what an import
    // wrote.
    void Nota(int Numero, int Cliente = 7)
    {
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoMoneda, Cambio, "
                           "TipoPortes) VALUES (?, ?, '09:00:00', ?, 1, 1, 'Debidos')"),
            {Numero, F(2026, 6, 10), Cliente});
    }
    // The movements that refuse from the N-th on (0: none refuses).
    void MovimientosQueFallan(int Desde)
    {
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:InsertarMovimientosMontaje:");
        TMDAlmacen::MDAlmacenExt().InsertarMovimientosMontaje = [](int) { return true; };
        // The lambda outlives this method, so it shares ownership of the counter instead of
        // referring to a local. Each call of the method starts a new count.
        auto llamadas = std::make_shared<int>(0);
        TMDAlmacen::MDAlmacenExt().InsertarMovimiento = [Desde, llamadas](const TDatosMovimiento&, int& Numero,
                                                                          QString& Error) {
            // With Desde = 2 the first movement gets number 701 and the second and later ones are
            // refused.
            if (++*llamadas >= Desde) {
                Error = QStringLiteral("sin stock");
                return false;
            }
            Numero = 700 + *llamadas;
            return true;
        };
    }
    QString Notas()
    {
        return Consulta("SELECT NumeroAlbaran, CodigoCliente FROM ALBARAN ORDER BY NumeroAlbaran");
    }
    // A fragment is enough, so tests can look for part of a longer message; an empty list gives
    // false.
    static bool Contiene(const QStringList& Mensajes, const QString& Texto)
    {
        for (const QString& m : Mensajes)
            if (m.contains(Texto))
                return true;
        return false;
    }
};
