#pragma once
// The inspection window as the inspector opens it: the quality module's
// registration with production installed as the program installs it, the
// user "JEFE", operator 5 "Ana", the control range G1 with two lines, the
// article X of that range and supplier 7's receipt 40, whose line 1 brought
// 10 pieces of X into the quality warehouse "CAL".
#include "tests/common/MaestrosFixture.h"
#include "tests/purchasing/ComprasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "production/RegistroProduccion.h"
#include "production/TMDProduccion.h"
#include "purchasing/TfCCOMRECE.h"
#include "quality/DatosNoConformidad.h"
#include "quality/ProduccionInspecciones.h"
#include "quality/RegistroCalidad.h"
#include "quality/TMDCalidad.h"
#include "quality/TfCALIGAMA.h"
#include "quality/TfCALIINSP.h"
#include "quality/TfCALINCON.h"
#include "tests/fixtures/TestDb.h"
#include "tools/ServiciosHerramientas.h"
#include "warehouse/TMDAlmacen.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

namespace tfCALIINSPTest {

using fw::dataset::TDataSetState;

// The listings of another helper's making: they take their presets at
// creation, as the real ones do.
inline QHash<QString, QStringList>& Recibido()
{
    // One map serves the whole test program, keyed by class name, and it keeps its entries from
    // one test to the next until SetUp clears it.
    static QHash<QString, QStringList> r;
    return r;
}

// Stands in for a listing window and records its presets in its constructor, so the caller has to
// leave them before creating it. A second window of the same class replaces the first one's entry.
class TListadoSustituto : public QWidget {
public:
    explicit TListadoSustituto(const QString& Clase) { Recibido()[Clase] = TomarValoresInicialesPrograma(Clase); }
};

// A search that answers one receipt line and notes whether a transaction
// was open while the user chose.
struct TBusquedaEntrada : IServiciosBusqueda {
    // The key to answer; left empty, the search ends as if the user had chosen nothing.
    QStringList Clave;
    // The tables searched, in call order, each with the suffix ":en transacción" when a
    // transaction was open at that moment.
    QStringList Llamadas;
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString&, const QString&) override
    {
        fw::db::TDbConnection* c = ContextoDatos()->Database()->Conexion();
        Llamadas << Tabla + (c->InTransaction() ? QStringLiteral(":en transacción") : QString());
        return Clave.isEmpty() ? std::nullopt : std::optional<QStringList>(Clave);
    }
};

class TfCALIINSPTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // before touching the database.
        if (IsSkipped())
            return;
        Controles(QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        calidad = TMDCalidad::CrearMDCalidad(inic.get());
        // A fatal assertion inside a helper leaves only the helper; the wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarModuloCalidad();
        InstalarInspeccionesProduccion();
        Recibido().clear();
        Sql("UPDATE PARAALMA SET AlmacenCalidad = 'CAL'");
        Sql("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (5, 'Ana')");
        Sql("INSERT INTO GCNTROL (Codigo, Descripcion, Modalidad, PiezasContables, NivelModificacion) "
            "VALUES ('G1', 'Gama uno', 'Normal', 'SI', 'B')");
        Sql("INSERT INTO LGCNTROL (Codigo, Linea, Descripcion, Especificacion) VALUES ('G1', 1, 'Diámetro', "
            "'10...20'), ('G1', 2, 'Aspecto', 'Visual')");
        Articulo(QStringLiteral("X"));
        Sql("UPDATE ARTICULO SET CodigoGama = 'G1' WHERE Codigo = 'X'");
        ProveedorCompras(7);
        // Receipt 40 of supplier 7: line 1, 10 pieces of X into the quality
        // warehouse.
        Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor, CodigoMoneda, Cambio) "
            "VALUES (40, ?, 7, 1, 1)",
            {F(2026, 6, 3)});
        // The movement goes through the warehouse module instead of plain SQL, and the number it
        // hands back in numero ties the receipt line below to it.
        TDatosMovimiento m;
        m.CodigoArticulo = QStringLiteral("X");
        m.Fecha = QDate(2026, 6, 3);
        m.Hora = QTime(8, 0);
        m.TipoMovimiento = QStringLiteral("EC");
        m.CodigoAlmacen = QStringLiteral("CAL");
        m.CodigoCuenta = 7;
        m.Cantidad = 10;
        m.NumeroDocumento = 40;
        m.LineaDocumento = 1;
        int numero = 0;
        QString error;
        ASSERT_TRUE(md->InsertarMovimiento(m, numero, error)) << error.toStdString();
        Sql("INSERT INTO LENTRADA (NumeroRegistro, Linea, CodigoProveedor, CodigoArticulo, Descripcion, Cantidad, "
            "Importe, Destino, NumeroMovimiento) VALUES (40, 1, 7, 'X', 'Pieza X', 10, 10, '', ?)",
            {numero});
    }
    void TearDown() override
    {
        // The windows close first, while the quality module and the hooks still exist; the base
        // area goes last, in the reverse order of SetUp.
        CerrarArea({"TfCALIINSP", "TfCALILINS", "TfCALILETI", "TfCCOMRECE", "TfCALINCON", "TfCALIGAMA"});
        InstalarProduccionInspecciones(nullptr);
        noConformidad::InstalarResolucionCodigoArticulo({});
        delete MDCalidad;
        calidad = nullptr;
        ComprasTest::TearDown();
    }
    // A report of a document with the lines of G1 in the states given.
    void Informe(int Numero, const QString& Documento, const QStringList& Estados,
                 const QString& Estado = QStringLiteral("Pendiente"))
    {
        // The 8 pieces and the 2 defective ones add up to the 10 that receipt 40 brought in.
        Sql("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, CodigoGama, CodigoArticulo, CodigoCuenta, "
            "Cantidad, CantidadDefectuosas, CodigoOperario, PiezasContables, GradoAvance, Estado) "
            "VALUES (?, ?, ?, 'G1', 'X', 7, 8, 2, 5, 'SI', '3', ?)",
            {Numero, F(2026, 6, 4), Documento, Estado});
        // State i goes to report line i + 1 and to the range line of the same number. G1 has two
        // lines, so a third state would name a range line that does not exist; an empty list
        // leaves a report without lines.
        for (int i = 0; i < Estados.size(); ++i)
            Sql("INSERT INTO LINSPECC (NumeroInforme, Linea, LineaGamaControl, Descripcion, Estado) "
                "VALUES (?, ?, ?, 'L', ?)",
                {Numero, i + 1, i + 1, Estados.at(i)});
    }
    TfCALIINSP* Abrir(int Numero = 0)
    {
        // The qualified name is needed because this Abrir hides the base template of the same
        // name.
        auto* form = ProgramasEnAreaTest::Abrir<TfCALIINSP>("TfCALIINSP", "fCALIINSP");
        if (form && Numero != 0) {
            // Reads the table again so that reports the test wrote by SQL can be found. With
            // Numero 0 the window stays where it opened; an unknown number gives nullptr although
            // the window remains open.
            form->Table1->Refresh();
            if (!form->Table1->FindKey({Numero}))
                return nullptr;
            form->Table2->Refresh();
        }
        return form;
    }
    static int Columna(TfCALIINSP* Form, const char* Campo)
    {
        // Matches the field name without regard to case and passes over columns that have no
        // field; -1 means that no column shows the field.
        for (int i = 0; i < Form->Rejilla->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    static void IrAColumna(TfCALIINSP* Form, const char* Campo)
    {
        // With no current cell the row is -1, which is raised to 0 so that the first row is used.
        const int fila = qMax(0, Form->Rejilla->currentIndex().row());
        Form->Rejilla->setCurrentIndex(Form->Rejilla->model()->index(fila, Columna(Form, Campo)));
        QCoreApplication::processEvents();
    }
    // A line's field typed in its cell, then the line saved with "Aceptar".
    static void Linea(TfCALIINSP* Form, int Linea, const char* Campo, const QString& Valor)
    {
        // The key is the report on screen plus the line number. A failure here returns only from
        // this helper, so a caller that must stop has to check for it.
        ASSERT_TRUE(Form->Table2->FindKey({Form->Table1->FieldByName("NumeroInforme")->AsInteger(), Linea}));
        IrAColumna(Form, Campo);
        // The record has to be in edit state before the field takes a value; the click then saves
        // it through the window's own button.
        Form->Table2->Edit();
        Form->Table2->FieldByName(QLatin1String(Campo))->SetAsString(Valor);
        Form->pbConforme->click();
        QCoreApplication::processEvents();
    }
    QString Traspasos(int Informe)
    {
        // Finds the movements of a report by their remark, "II:12" for report 12, in the order
        // they were numbered.
        return Consulta("SELECT TipoMovimiento, CodigoAlmacen, Cantidad FROM MOVIMTO WHERE Observaciones = ? "
                        "ORDER BY Numero",
                        {QStringLiteral("II:%1").arg(Informe)});
    }

    // The database refuses the statements Evento ("INSERT", "UPDATE",
    // "DELETE") on Tabla whose row meets Condicion.
    void Rechazar(const QString& Tabla, const QString& Evento, const QString& Condicion)
    {
        // PostgreSQL needs a function for the trigger to call, while SQLite takes the body inline.
        // Condicion is put into the statement as it stands and must name the row in trigger terms,
        // such as NEW.Linea = 2.
        if (fwtest::UsingPostgres()) {
            Sql("CREATE OR REPLACE FUNCTION fw_prueba_rechazo() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'rechazado'; END $$");
            Sql(QStringLiteral("CREATE TRIGGER fw_prueba_rechazo BEFORE %1 ON %2 FOR EACH ROW WHEN (%3) "
                               "EXECUTE FUNCTION fw_prueba_rechazo()")
                    .arg(Evento, Tabla, Condicion));
        } else {
            Sql(QStringLiteral("CREATE TRIGGER fw_prueba_rechazo BEFORE %1 ON %2 FOR EACH ROW WHEN %3 "
                               "BEGIN SELECT RAISE(ABORT, 'rechazado'); END")
                    .arg(Evento, Tabla, Condicion));
        }
    }
    void QuitarRechazo(const QString& Tabla)
    {
        // PostgreSQL requires the table in DROP TRIGGER and SQLite does not accept it. The trigger
        // name is fixed, so one refusal should be removed before the next is set.
        Sql(QStringLiteral("DROP TRIGGER fw_prueba_rechazo") + (fwtest::UsingPostgres() ? " ON " + Tabla : QString()));
    }

    TMDCalidad* calidad = nullptr;
};

} // namespace tfCALIINSPTest
