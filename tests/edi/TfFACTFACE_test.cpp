// "Generación y Envío de Factura-e" reached as the invoice mail reaches it
// (the EDI module's Facturae writer): the centres proposed on show, a
// centre chosen from the search or typed, the warnings of empty codes, and
// the answer of "&Enviar" and "&Salir".
#include "edi/facturae/TfFACTFACE.h"
#include "tests/edi/FacturaeFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Takes the place of the search screen: it notes what was asked for and answers at once with the
// row the test has prepared.
class TBusquedaCentros : public IServiciosBusqueda {
public:
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString& Filtro, const QString&) override
    {
        // Kept as table|filter, so that one comparison checks both.
        Llamadas << Tabla + u'|' + Filtro;
        return Elegido;
    }
    // No value stands for a user who leaves the search without choosing; otherwise it holds the
    // fields of the chosen row, as in "7", "L02".
    std::optional<QStringList> Elegido;
    QStringList Llamadas;
};

// Drives the dialog through the Facturae writer instead of building it, so the tests cover both
// what the dialog proposes and what the writer receives back.
class TfFACTFACETest : public FacturaeTest {
protected:
    void TearDown() override
    {
        // The responder is static and refers to locals of Pedir that are gone by now; a dialog
        // opened later would call into them.
        TfFACTFACE::SetResponder(nullptr);
        FacturaeTest::TearDown();
    }
    // The four code|name pairs the dialog shows.
    static QStringList Pares(const TfFACTFACE& D)
    {
        QStringList r;
        const std::pair<QLineEdit*, QLineEdit*> pares[] = {{D.EditOficinaContable, D.EditNombreOficinaContable},
                                                           {D.EditOrganoGestor, D.EditNombreOrganoGestor},
                                                           {D.EditUnidadTramitadora, D.EditNombreUnidadTramitadora},
                                                           {D.EditOrganoProponente, D.EditNombreOrganoProponente}};
        for (const auto& [codigo, nombre] : pares)
            r << codigo->text() + u'|' + nombre->text();
        return r;
    }
    // The dialog as the mail opens it; Jugar plays the user on it.
    bool Pedir(const std::function<void(TfFACTFACE&)>& Jugar, TDatosFacturae& Datos)
    {
        // Answers mrNone whatever happens, so the outcome is left to the button that Jugar clicks:
        // the same responder ends in true after "&Enviar" and in false after "&Salir".
        TfFACTFACE::SetResponder([&](TfFACTFACE& D) {
            Jugar(D);
            return int(TfFACTFACE::mrNone);
        });
        TFacturaElectronicaEDI escritor;
        return escritor.PedirDatosAdministrativos(7, 500, Datos);
    }
};

TEST_F(TfFACTFACETest, OneCentrePlaysEveryRoleAndEnviarHandsItOver)
{
    // The only centre is stored with role 03, yet it is expected in all four pairs: with a single
    // centre its role does not matter.
    Centro(QStringLiteral("L01"), QStringLiteral("03-Unidad Tramitadora"));
    Responder({});
    TDatosFacturae datos;
    QStringList vistos;
    ASSERT_TRUE(Pedir(
        [&](TfFACTFACE& D) {
            EXPECT_EQ(D.windowTitle(), "Generación y Envío de Factura-e");
            EXPECT_TRUE(D.Esquemav322->isChecked());
            EXPECT_EQ(D.pbEnviar_GeneraYEnviaFacturae->text(), "&Enviar");
            EXPECT_EQ(D.pbSalir->toolTip(), "Salir sin listar");
            vistos = Pares(D);
            D.pbEnviar_GeneraYEnviaFacturae->click();
        },
        datos));
    // The constructor repeats the text, giving four equal pairs, one for each role.
    EXPECT_EQ(vistos, QStringList(4, QStringLiteral("L01|Centro L01")));
    EXPECT_EQ(datos.OficinaContable, "L01");
    EXPECT_EQ(datos.OrganoProponente, "L01");
    EXPECT_EQ(datos.Version, "3.2.2");
}

// Two centres of customer 7 share role 01, so none is proposed for it and the user must choose.
// Each of the other roles has one centre and is filled in. The rest follows the user through
// leaving, typing, searching and sending.
TEST_F(TfFACTFACETest, ARoleOfTwoCentresStaysEmptyAndTheOthersAreProposed)
{
    Centro(QStringLiteral("L01"), QStringLiteral("01-Oficina Contable"));
    Centro(QStringLiteral("L02"), QStringLiteral("01-Oficina Contable"));
    Centro(QStringLiteral("G01"), QStringLiteral("02-Organo Gestor"));
    Centro(QStringLiteral("U01"), QStringLiteral("03-Unidad Tramitadora"));
    Centro(QStringLiteral("P01"), QStringLiteral("04-Organo Proponente"));
    // Belongs to customer 8. It is typed further down to show that the name lookup stays within
    // the customer of the invoice.
    Centro(QStringLiteral("X09"), QStringLiteral("01-Oficina Contable"), QStringLiteral("España"), 8);
    // The screen gate owns the search from the reset on; the plain pointer is kept only to change
    // the answer while the dialog is open, and must not be deleted here.
    auto* busqueda = new TBusquedaCentros;
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    Responder({"", ""});
    TDatosFacturae datos;
    QStringList vistos, trasEscribir;
    ASSERT_TRUE(Pedir(
        [&](TfFACTFACE& D) {
            vistos = Pares(D);
            // Leaving the empty accounting office warns; the proposing body
            // may stay empty.
            D.EditOficinaContableExit();
            D.EditOrganoProponente->clear();
            D.EditOrganoProponenteExit();
            // Another customer's centre is not found: the name stays.
            D.EditOrganoGestor->setText(QStringLiteral("X09"));
            D.EditOrganoGestorExit();
            // Picked from the customer's centres.
            busqueda->Elegido = QStringList{"7", "L02"};
            D.EditOficinaContableDblClick();
            // With no row chosen, the double click on the processing unit must leave U01 as it
            // was.
            busqueda->Elegido.reset();
            D.EditUnidadTramitadoraDblClick();
            trasEscribir = Pares(D);
            D.Esquemav321->setChecked(true);
            D.pbEnviar_GeneraYEnviaFacturae->click();
        },
        datos));
    EXPECT_EQ(vistos, (QStringList{"|", "G01|Centro G01", "U01|Centro U01", "P01|Centro P01"}));
    // Only the empty accounting office warns. The unknown code X09 and the emptied proposing body
    // add no message.
    EXPECT_EQ(Mostrados(), QStringList{"A:Debe rellanar el dato de Oficina Contable"});
    // A code and its name can part: X09 keeps the name of G01, and the emptied proposing body
    // keeps the name of P01. It is the codes that are handed over, as the checks below show.
    EXPECT_EQ(trasEscribir, (QStringList{"L02|Centro L02", "X09|Centro G01", "U01|Centro U01", "|Centro P01"}));
    EXPECT_EQ(busqueda->Llamadas, (QStringList{"CENTRO|(CodigoCliente = 7)", "CENTRO|(CodigoCliente = 7)"}));
    EXPECT_EQ(datos.OficinaContable, "L02");
    EXPECT_EQ(datos.OrganoGestor, "X09");
    EXPECT_EQ(datos.OrganoProponente, "");
    EXPECT_EQ(datos.Version, "3.2.1");
}

TEST_F(TfFACTFACETest, SalirHandsNothingOver)
{
    Centro(QStringLiteral("L01"), QStringLiteral("01-Oficina Contable"));
    Responder({});
    TDatosFacturae datos;
    QString accion;
    EXPECT_FALSE(Pedir(
        [&](TfFACTFACE& D) {
            D.pbSalir->click();
            // Read inside the responder, while the dialog is still there to be asked.
            accion = D.Accion;
        },
        datos));
    EXPECT_EQ(accion, "Salir");
    // L01 was there to be proposed as the customer's only centre, so the empty field shows that
    // leaving with "&Salir" copies nothing from the dialog.
    EXPECT_TRUE(datos.OficinaContable.isEmpty());
    EXPECT_TRUE(Propuestos.isEmpty());
}

} // namespace
