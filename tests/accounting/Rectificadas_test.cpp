// The references of the invoices a corrective document rectifies: the
// parts of one reference, the check of a list against the books (with the
// amounts between member states), and old received-book references turned
// into the supplier's invoice numbers.
#include "tests/accounting/ContabilidadFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

namespace {

class RectificadasTest : public ContabilidadTest {};

// The search dialog answering with the rows the test chooses.
class TBusquedaRectificadas : public IServiciosBusqueda {
public:
    std::optional<QStringList> Elegidos;
    QString Filtro, Opciones;
    std::optional<QStringList> BuscarEnTabla(const QString&, int, const QString& F, const QString& O) override
    {
        Filtro = F;
        Opciones = O;
        return Elegidos;
    }
};

TEST_F(RectificadasTest, PartsOfAReference)
{
    struct Caso {
        const char* Campo;
        const char* Referencia;
        int Ejercicio;
        const char* Valor;
    };
    const Caso casos[] = {
        {"Ejercicio", "2024/15", 0, "2024"},
        {"NumeroFacturaRectificada", "2024/15", 0, "15"},
        {"Ejercicio", "15", 2025, "2025"},
        {"NumeroFacturaRectificada", "15", 2025, "15"},
        {"Ejercicio", "2024/x", 0, "2024"},
        {"NumeroFacturaRectificada", "2024/x", 0, "0"},
        {"Ejercicio", "", 2025, ""},
        {"Otro", "15", 2025, "2025/15"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TMDContabilidad::GetValorCampoFraRectificada(QLatin1String(c.Campo), QLatin1String(c.Referencia),
                                                               c.Ejercicio),
                  QLatin1String(c.Valor))
            << c.Campo << " " << c.Referencia;
}

// Each list checked against the books: the first wrong reference is told
// and stops the checks; between member states the amounts add up to the
// total in absolute value. A reference holding a quote is data.
TEST_F(RectificadasTest, ListCheckedAgainstTheBooks)
{
    Sql(QStringLiteral("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento) VALUES (2024, 15), (2024, 18)"));
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, CodigoCuenta, NumeroFactura) VALUES (2024, "
                       "3, '40000001', 'A''1')"));
    const QString intra = QStringLiteral("Intracomunitario");
    struct Caso {
        const char* Tabla;
        const char* Lista;
        bool Intra;
        double Total;
        bool Valida;
        QStringList Avisos;
    };
    const QString suma = QStringLiteral("¡La suma de los Importes a Rectificar no coincide con el Total del documento!");
    const Caso casos[] = {
        {"EMITIDA", "2024/15(100),2024/18(50)", true, -150, true, {}},
        {"EMITIDA", "2024/15(100),2024/18(40)", true, -150, false, {suma}},
        {"EMITIDA", "2024/15(100),2024/16(50)", true, 150, false,
         {QStringLiteral("¡El Número de Factura Rectificada 2024/16 no existe!"), suma}},
        {"EMITIDA", "15", false, 0, true, {}},
        {"EMITIDA", "2024/x", false, 0, false,
         {QStringLiteral("¡El Número de Factura Rectificada en 2024/x es incorrecto!")}},
        {"EMITIDA", "2024/15,2024/16,2024/x", false, 0, false,
         {QStringLiteral("¡El Número de Factura Rectificada 2024/16 no existe!")}},
        {"RECIBIDA", "2024/x", false, 0, false,
         {QStringLiteral("¡El Número de Factura Rectificada 2024/x no existe!")}},
        {"RECIBIDA", "A'1", false, 0, true, {}},
        {"RECIBIDA", "A'1') OR ('1' = '1", false, 0, false,
         {QStringLiteral("¡El Número de Factura Rectificada A'1') OR ('1' = '1 no existe!")}},
    };
    for (const Caso& c : casos) {
        OlvidarMensajes();
        EXPECT_EQ(mdk->ValidarNumeroFacturaRectificada(QLatin1String(c.Tabla), QString::fromUtf8(c.Lista),
                                                       c.Intra ? intra : QStringLiteral("Nacional"), c.Total, 2025,
                                                       QStringLiteral("40000001")),
                  c.Valida)
            << c.Tabla << " " << c.Lista;
        for (const QString& esperado : c.Avisos)
            EXPECT_TRUE(Mensajes().contains(esperado)) << c.Lista << ": " << Mensajes().toStdString();
        EXPECT_EQ(Mensajes().count(QStringLiteral("¡")), c.Avisos.size()) << c.Lista << ": " << Mensajes().toStdString();
    }
}

// The rows chosen in the search dialog (several at once; a row of one key
// value as well as of two) join the list once each; between member states
// each carries the amount asked for, and an amount that is no number, or a
// cancelled search, leaves the list as it was.
TEST_F(RectificadasTest, ChosenInTheSearchDialog)
{
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, NumeroFactura) VALUES (2024, 3, 'A''1')"));
    auto* busqueda = new TBusquedaRectificadas;
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    // The amount is asked of the user, as the form does.
    auto& mensajes = fw::ui::TMessageService::Instance();
    const QString grado = mensajes.GradoSilencioProceso;
    mensajes.SetGradoSilencioProceso(QString());
    struct Caso {
        const char* Tabla;
        std::optional<QStringList> Elegidos;
        const char* Actual;
        bool Intra;
        QStringList Respuestas;
        const char* Resultado;
    };
    const Caso casos[] = {
        {"FACTURA", QStringList{"5", "6"}, "", false, {}, "5,6"},
        {"FACTURA", QStringList{"6"}, "5,6", false, {}, "5,6"},
        {"FACTURA", QStringList{"6", "7"}, "5,6", false, {}, "5,6,7"},
        {"EMITIDA", QStringList{"2024|15", "2024|18"}, "", false, {}, "2024/15,2024/18"},
        {"RECIBIDA", QStringList{"2024|3"}, "", false, {}, "A'1"},
        {"FACTURA", QStringList{"7"}, "5(10)", true, {"20"}, "5(10),7(20)"},
        {"FACTURA", QStringList{"5"}, "5(10)", true, {}, "5(10)"},
        {"FACTURA", QStringList{"7"}, "5(10)", true, {"x"}, "5(10)"},
        {"FACTURA", std::nullopt, "5", false, {}, "5"},
    };
    for (const Caso& c : casos) {
        busqueda->Elegidos = c.Elegidos;
        mensajes.PresetAnswers(c.Respuestas);
        EXPECT_EQ(mdk->SeleccionarNumeroFacturaRectificada(QLatin1String(c.Tabla), QStringLiteral("(CodigoCliente = 7)"),
                                                           QLatin1String(c.Actual),
                                                           c.Intra ? QStringLiteral("Intracomunitario")
                                                                   : QStringLiteral("Nacional")),
                  QLatin1String(c.Resultado))
            << c.Tabla << " " << c.Actual;
        EXPECT_EQ(busqueda->Filtro, QStringLiteral("(CodigoCliente = 7)"));
        EXPECT_TRUE(busqueda->Opciones.contains(QStringLiteral("Multiseleccion")));
    }
    mensajes.SetGradoSilencioProceso(grado);
    PuertaPantallasPrueba().Busqueda.reset();
}

// A received-book reference kept as the rectified document's book number
// becomes its supplier's invoice number (the latest document of that
// number), from the date given on.
TEST_F(RectificadasTest, OldReceivedReferencesBecomeSupplierNumbers)
{
    Sql(QStringLiteral("INSERT INTO RECIBIDA (Ejercicio, NumeroDocumento, Fecha, NumeroFactura, "
                       "NumeroFacturaRectificada) VALUES (2024, 5, ?, 'F-2024-5', ''), (2025, 5, ?, 'F-2025-5', ''), "
                       "(2025, 9, ?, 'R-9', '5'), (2025, 10, ?, 'R-10', '77'), (2024, 11, ?, 'R-11', '5')"),
        {D(2024, 5, 1), D(2025, 2, 1), D(2025, 3, 1), D(2025, 3, 2), D(2024, 1, 1)});
    QString error;
    mdk->AsignarNumeroFacturaRectificada(QStringLiteral("01/01/2025"), error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroFactura, NumeroFacturaRectificada FROM RECIBIDA WHERE "
                                   "NumeroFacturaRectificada <> '' ORDER BY NumeroFactura")),
              QStringList({"R-10 77", "R-11 5", "R-9 F-2025-5"}));
}

} // namespace
