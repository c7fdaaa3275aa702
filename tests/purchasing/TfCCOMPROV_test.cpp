// The supplier master as the user drives it: a new supplier with its
// defaults and its code, the key and payment-day checks with the entry
// kept, the ledger account proposed and created in the company that keeps
// it, the bank details, deleting with the homologation rows, the figures
// of "Indicadores", the evaluation and the homologated articles.
#include "tests/purchasing/ProveedoresFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "data/ConfiguracionPrograma.h"
#include "data/EditorRegistroINI.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/TfCCOMCFAC.h"
#include "purchasing/TfCCOMCREC.h"
#include "purchasing/TfCCOMPROV.h"
#include "quality/TMDCalidad.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using fw::dataset::TDataSetState;

namespace tfCCOMPROVTest {

// The order query, standing in for the real one: its edits and its apply,
// which notes what they held.
class TConsultaPedidosPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // This form has no members for its edits, so the object names are the only way to reach them.
    // The edits are children of the form and are deleted with it.
    TConsultaPedidosPrueba()
    {
        setObjectName(QStringLiteral("fCCOMCPED"));
        for (const char* n : {"EditDesdeProveedor", "EditHastaProveedor", "EditDesdeFPedido", "EditHastaFPedido"})
            (new QLineEdit(this))->setObjectName(QLatin1String(n));
    }
    // Q_INVOKABLE lets the method be called by name through the meta-object, without knowing this
    // class. It reads the four edits at the moment of the call, so values filled in later would
    // not be noted.
    Q_INVOKABLE void pbAplicarClick(QObject*)
    {
        for (const char* n : {"EditDesdeProveedor", "EditHastaProveedor", "EditDesdeFPedido", "EditHastaFPedido"})
            Aplicada << findChild<QLineEdit*>(QLatin1String(n))->text();
    }
    // Stays empty if the query is never applied. A second apply would add four more texts, so
    // comparing it with exactly four also checks that it was applied once.
    QStringList Aplicada;
};

TEST_F(TfCCOMPROVTest, NewSupplierTakesItsDefaultsAndTheNextCode)
{
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Maestro de Proveedores"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabGeneral);
    form->AgregarClick();
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // With no suppliers in the table the first code proposed is 1.
    EXPECT_EQ(Campo(form, "Codigo"), QStringLiteral("1"));
    EXPECT_EQ(Campo(form, "Origen"), QStringLiteral("Nacional"));
    EXPECT_EQ(Campo(form, "ModalidadIVA"), QStringLiteral("Normal"));
    EXPECT_EQ(Campo(form, "TipoPortes"), QStringLiteral("Pagados"));
    EXPECT_EQ(Campo(form, "NumeroCopias"), QStringLiteral("1"));
    // These flags start with an explicit "NO" and are not left empty.
    for (const char* c : {"HaceIvaCaja", "RgoFinancSBaseMasIVA", "Homologado"})
        EXPECT_EQ(Campo(form, c), QStringLiteral("NO")) << c;
    Poner(form, "Nombre", QStringLiteral("Aceros del Norte"));
    Limpiar();
    form->pbConforme->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Codigo, Nombre, Origen FROM PROVEEDR")),
              QStringLiteral("1|Aceros del Norte|Nacional"));
    // Entry goes on with the next supplier.
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), QStringLiteral("2"));

    // Another station, on a connection of its own, took code 2 meanwhile:
    // this supplier moves on to 3.
    fw::db::TDbConnection otro(srv->Config(), QStringLiteral("EMPRESA2"));
    ASSERT_TRUE(otro.Open());
    // The row goes in after the form has already proposed 2, so the clash only appears when the
    // form saves.
    ASSERT_TRUE(otro.Exec(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (2, 'Otro puesto')")).Ok())
        << otro.LastError().Text.toStdString();
    Poner(form, "Nombre", QStringLiteral("Tornillería Sur"));
    // The save finds code 2 taken and stores the supplier as 3. The two queries below check both
    // sides: the new row is there, and the one from the other station was not overwritten.
    form->pbConforme->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = 3")),
              QStringLiteral("Tornillería Sur"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = 2")), QStringLiteral("Otro puesto"));
    // Saving a new supplier starts the next one, so the form is still in insert and has to be
    // cancelled.
    form->pbCancelar->click();
}

TEST_F(TfCCOMPROVTest, KeyOutOfRangeAndNameTooLongAreRefused)
{
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    form->AgregarClick();
    // The two values just outside the range: one below 1, and 999999999 plus one.
    for (const char* clave : {"0", "1000000000"}) {
        Limpiar();
        form->EditCodigo->setFocus();
        // The box already holds a code. Selecting it makes the typed digits replace it; otherwise
        // "0" would be added to the code proposed.
        form->EditCodigo->selectAll();
        QTest::keyClicks(form->EditCodigo, QLatin1String(clave));
        // Calls the check made on leaving the key directly, so the test doesn't depend on how the
        // focus moves.
        form->CampoClaveExit(form->EditCodigo);
        EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡ El valor debe estar entre 1 y 999999999 !")}) << clave;
    }
    form->EditCodigo->selectAll();
    QTest::keyClicks(form->EditCodigo, QStringLiteral("5"));
    form->CampoClaveExit(form->EditCodigo);
    // A name longer than its field is refused, whatever road it comes by.
    try {
        // The field takes 40 characters, so 41 is the first length refused. The exception must
        // come from setting the value itself; if none comes, the next line records the failure.
        Poner(form, "Nombre", QString(41, u'x'));
        ADD_FAILURE() << "a name of 41 characters was taken";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("¡El valor del campo Nombre supera los 40 caracteres!"));
    }
    Poner(form, "Nombre", QString(40, u'x'));
    // The code typed by hand, 5, is the one stored, although the table is empty and 1 would be the
    // next free code.
    form->pbConforme->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Codigo, Nombre FROM PROVEEDR")),
              QStringLiteral("5|") + QString(40, u'x'));
    form->pbCancelar->click();
}

TEST_F(TfCCOMPROVTest, PaymentDaysInUseMustRiseAndTheEntryIsKept)
{
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    // A day of 0 is not in use and is skipped in the comparison. So 5, 0, 10 is accepted, and in
    // 10, 0, 5 the first day is compared directly with the third. With 10, 5, 0 the message names
    // days 1 and 2, since 10 is greater than 5. A day of 32 breaks the range from 0 to 31.
    const struct {
        int D1, D2, D3;
        const char* Mensaje; // "" when it is saved
    } casos[] = {{0, 0, 0, ""},
                 {5, 0, 10, ""},
                 {10, 5, 0, "A:¡ El dia de pago 1 no puede ser mayor que el 2 !"},
                 {5, 10, 7, "A:¡ El dia de pago 2 no puede ser mayor que el 3 !"},
                 {10, 0, 5, "A:¡ El dia de pago 1 no puede ser mayor que el 3 !"},
                 {32, 0, 0, "A:¡ El dia de pago debe estar entre 0 y 31 !"}};
    for (const auto& c : casos) {
        // Adds the three days to any failure message, so that the case that failed can be told
        // apart.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.D1).arg(c.D2).arg(c.D3).toStdString());
        ASSERT_NO_FATAL_FAILURE(En(form, 7));
        form->Table1->Edit();
        Poner(form, "DiaPago1", c.D1);
        Poner(form, "DiaPago2", c.D2);
        Poner(form, "DiaPago3", c.D3);
        Limpiar();
        form->pbConforme->click();
        if (QLatin1String(c.Mensaje).isEmpty()) {
            // The record only goes back to browse once it has been stored. The messages are
            // printed in case a check stopped it.
            EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
            EXPECT_EQ(Consulta(QStringLiteral("SELECT DiaPago1, DiaPago2, DiaPago3 FROM PROVEEDR WHERE Codigo = 7")),
                      QStringLiteral("%1|%2|%3").arg(c.D1).arg(c.D2).arg(c.D3));
            continue;
        }
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Mensaje)});
        // The supplier stays being edited, as typed.
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
        EXPECT_EQ(Campo(form, "DiaPago1"), QString::number(c.D1));
        EXPECT_EQ(Campo(form, "DiaPago2"), QString::number(c.D2));
        // Drops the refused days, so the next case starts again from the stored supplier and not
        // from a pending edit.
        form->pbCancelar->click();
    }
}

TEST_F(TfCCOMPROVTest, LedgerAccountProposalFollowsTheDigitsOfTheAccounts)
{
    // The proposal starts with 40 and ends with the supplier's code, with zeros between them to
    // reach the length: 123 with 8 digits gives 40, 000 and 123. With 123456 there is no room for
    // zeros. A code exactly as long as the account is taken as it is. A longer one gives no
    // proposal, and neither does a length of 0.
    const struct {
        const char* Codigo;
        int Digitos;
        const char* Cuenta;
    } casos[] = {{"123", 8, "40000123"},
                 {"123456", 8, "40123456"},
                 {"1234567", 8, "40234567"},
                 {"12345678", 8, "12345678"},
                 {"123456789", 8, ""},
                 {"7", 10, "4000000007"},
                 {"123", 0, ""}};
    // The proposal depends only on its two arguments, so no form is opened here.
    for (const auto& c : casos)
        EXPECT_EQ(TfCCOMPROV::CuentaPropuesta(QLatin1String(c.Codigo), c.Digitos), QLatin1String(c.Cuenta))
            << c.Codigo << ' ' << c.Digitos;
}

// The account belongs to another company of the user: its digits and
// chart are read in that company's database, and a new account is created
// there.
TEST_F(TfCCOMPROVTest, LedgerAccountIsCheckedAndCreatedInItsCompany)
{
    // This company's accounts have 8 digits and those of company 3 will have 6. The two differ so
    // that a check made in the wrong database would be noticed.
    DigitosCuentas(8);
    // The companies a user may enter are kept as one code per line in a single field.
    SqlGeneral(QStringLiteral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?"), {"2\r\n3", "JEFE"});
    SqlGeneral(QStringLiteral("DELETE FROM EMPRESA"));
    for (int e : {2, 3})
        SqlGeneral(QStringLiteral("INSERT INTO EMPRESA (Codigo, Nombre) VALUES (?, ?)"), {e, QString::number(e)});
    // This connection names no database, because the one it needs does not exist yet and is
    // created through it.
    fw::db::TDbConnection servidor(srv->Config(), QString());
    ASSERT_TRUE(servidor.CreateDatabase(QStringLiteral("EMPRESA3")));
    // The two tables the check needs in the other company: the number of digits and the chart of
    // accounts.
    for (const char* t : {"PARACONT", "CUENTA"})
        ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("?EMPRESA3"), QString(), 0));
    FilasEnBase(QStringLiteral("EMPRESA3"),
                QStringLiteral("INSERT INTO PARACONT (IdRegistro, DigitosCuentas) VALUES (1, 6)"));
    // This account exists in company 3 beforehand and is used below for the case that only warns.
    FilasEnBase(QStringLiteral("EMPRESA3"),
                QStringLiteral("INSERT INTO CUENTA (Codigo, Titulo) VALUES ('400007', 'Ya')"));
    ProveedorCompras(7);
    QStringList valores;
    // Takes the user's place in the screen for the new account. It notes the values offered,
    // changes none of them, and returns true to accept.
    PuertaPantallasPrueba().OnVisorAgregarDatos = [&](const QString&, const QStringList&,
                                                      QList<TFilaVisorCampos>& Filas) {
        for (const auto& f : Filas)
            valores << f.Valor;
        return true;
    };
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));

    // The length of the other company's accounts.
    form->Table1->Edit();
    // Eight digits would be right in this company, so the refusal can only come from the 6 digits
    // read in company 3.
    Poner(form, "CuentaContable", QStringLiteral("40000007"));
    Limpiar();
    // Answers the question about which company the account belongs to. It is queued again before
    // each save because each save asks again.
    Responder({QStringLiteral("3")});
    form->pbConforme->click();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡El número de dígitos de la cuenta contable debe ser 6!")))
        << Lista(Mostrados());
    // The refused save leaves the record in edit, which is why the next account is typed without
    // another Edit().
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);

    // An account that exists there is only warned about.
    Poner(form, "CuentaContable", QStringLiteral("400007"));
    Limpiar();
    Responder({QStringLiteral("3")});
    form->pbConforme->click();
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:La cuenta 400007 ya existe."))) << Lista(Mostrados());
    // The warning does not stop the save: the supplier ends up stored with the existing account.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

    // A new one is created in company 3, not in this one.
    form->Table1->Edit();
    Poner(form, "CuentaContable", QStringLiteral("400070"));
    Limpiar();
    Responder({QStringLiteral("3")});
    form->pbConforme->click();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
    // "Haber" is among the values offered for the new account, so the screen came already filled
    // in.
    EXPECT_TRUE(valores.contains(QStringLiteral("Haber")));
    // Read in the database of company 3 itself. The account takes the supplier's name as its
    // title, and the helper joins the columns with a slash.
    EXPECT_EQ(FilasEnBase(QStringLiteral("EMPRESA3"),
                          QStringLiteral("SELECT Codigo, Titulo FROM CUENTA WHERE Codigo = '400070'")),
              QStringList{QStringLiteral("400070/Proveedor 7")});

    // A company the user may not enter counts as unknown: no check.
    SqlGeneral(QStringLiteral("UPDATE USUARIO SET Empresas = ? WHERE Codigo = ?"), {"2", "JEFE"});
    form->Table1->Edit();
    // One digit fits neither the 8 digits of this company nor the 6 of the other. That it is
    // stored shows that no length was checked.
    Poner(form, "CuentaContable", QStringLiteral("4"));
    Limpiar();
    Responder({QStringLiteral("3")});
    form->pbConforme->click();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CuentaContable FROM PROVEEDR WHERE Codigo = 7")), QStringLiteral("4"));
}

TEST_F(TfCCOMPROVTest, IbanAndBicFromAValidAccountCode)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    // The program's folder is a setting shared by the whole process, so the former one is kept
    // here and put back at the end.
    const QString ejecutable = ConfiguracionPrograma().DirectorioEjecutable();
    // The list of BIC codes is looked for in the program's folder. A temporary one with its own
    // copy makes the result independent of what is installed.
    ConfiguracionPrograma().SetDirectorioEjecutable(programa.path());
    ASSERT_TRUE(QFile::copy(fwtest::RutaFuente(QStringLiteral("tests/fixtures/CodigosBIC.TXT")), programa.filePath("CodigosBIC.TXT")));
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    // Both cases have the same bank, branch and account and differ only in the control digits. The
    // second digit guards the account number: its weighted sum is 105, 105 modulo 11 is 6, and 11
    // minus 6 is 5. So 45 is valid and 46 is not.
    struct Caso {
        const char* CCC[4];
        const char* IBAN;
        const char* BIC;
        const char* Mensaje;
    } casos[] = {{{"2100", "0418", "45", "0200051332"}, "ES9121000418450200051332", "CAIXESBBXXX", ""},
                 {{"2100", "0418", "46", "0200051332"},
                  "",
                  "",
                  "A:¡La CCC (Entidad-Sucursal-DC-Numero de Cuenta) no es válida!"}};
    for (const Caso& c : casos) {
        form->Table1->Edit();
        // Both results are emptied first. What is found afterwards then comes from this
        // calculation, and a refused account must leave them empty.
        Poner(form, "CodigoIBAN", QString());
        Poner(form, "CodigoSWIFT", QString());
        // In the same order as the four parts of CCC, since the loop pairs them by position.
        const char* campos[] = {"CodigoEntidad", "CodigoSucursal", "DigitosControl", "NumeroCuenta"};
        for (int i = 0; i < 4; ++i)
            Poner(form, campos[i], QLatin1String(c.CCC[i]));
        Limpiar();
        form->pbCalcular_IBANClick();
        EXPECT_EQ(Campo(form, "CodigoIBAN"), QLatin1String(c.IBAN));
        EXPECT_EQ(Campo(form, "CodigoSWIFT"), QLatin1String(c.BIC));
        const QString mensaje = QString::fromUtf8(c.Mensaje);
        // The valid case must show no message at all, and the other one exactly its own.
        EXPECT_EQ(Mostrados(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        // Nothing of this test is saved: each case ends by dropping the edit, and the next one
        // opens it again.
        form->pbCancelar->click();
    }
    ConfiguracionPrograma().SetDirectorioEjecutable(ejecutable);
}

TEST_F(TfCCOMPROVTest, DeletingASupplierDeletesItsHomologationRows)
{
    ProveedorCompras(7);
    ProveedorCompras(8);
    // Both suppliers get the same rows, so a deletion that forgot the supplier's code would also
    // empty those of supplier 8.
    for (int p : {7, 8}) {
        Sql(QStringLiteral("INSERT INTO HOMOPROV (CodigoProveedor, Linea, TipoHomologacion) VALUES (?, 1, 'ISO')"),
            {p});
        Sql(QStringLiteral("INSERT INTO HOMOARTI (CodigoProveedor, Linea, CodigoArticulo) VALUES (?, 1, 'A')"), {p});
    }
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    // The confirmation is asked inside Eliminar1Click, so its answer must be waiting beforehand.
    Responder({QStringLiteral("SI")});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PROVEEDR WHERE Codigo = 7")), QStringLiteral("0"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM HOMOPROV WHERE CodigoProveedor = 7")), QStringLiteral("0"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM HOMOARTI WHERE CodigoProveedor = 7")), QStringLiteral("0"));
    // Another supplier's rows stay.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM HOMOPROV WHERE CodigoProveedor = 8")), QStringLiteral("1"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM HOMOARTI WHERE CodigoProveedor = 8")), QStringLiteral("1"));
}

// A supplier that orders, receipts and an invoice name is never deleted:
// the user is told which documents hold it, and a new supplier never takes
// a code that documents still name.
TEST_F(TfCCOMPROVTest, ASupplierWithDocumentsStaysAndItsCodeIsNeverGivenAgain)
{
    ProveedorCompras(1);
    ProveedorCompras(2);
    // The first argument is the order's number and the second its supplier: two orders of supplier
    // 1.
    Pedido(31, 1);
    Pedido(32, 1);
    Sql("INSERT INTO ENTRADA (NumeroRegistro, Fecha, CodigoProveedor) VALUES (41, ?, 1)", {F(2026, 6, 2)});
    Sql("INSERT INTO FACTURAC (CodigoProveedor, NumeroFactura, Fecha) VALUES (1, 'F-51', ?)", {F(2026, 6, 3)});
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 1));
    Responder({QStringLiteral("SI")});
    Limpiar();
    form->Eliminar1Click();
    // Each kind of document is counted on its own: orders 31 and 32, receipt 41 and invoice F-51
    // give 2, 1 and 1.
    EXPECT_TRUE(Mostrados().contains(QStringLiteral("A:¡ El proveedor 1 no puede eliminarse porque tiene documentos: "
                                                    "Pedidos (2), Registros de Entrada (1), Facturas (1) !")))
        << Lista(Mostrados());
    // The user did confirm the deletion, and still the row is there: the documents weigh more than
    // the answer.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = 1")), QStringLiteral("Proveedor 1"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

    // A supplier without documents goes as before.
    ASSERT_NO_FATAL_FAILURE(En(form, 2));
    Responder({QStringLiteral("SI")});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM PROVEEDR WHERE Codigo = 2")), QStringLiteral("0"));

    // Documents of a supplier 6 that is gone (deleted before this check):
    // the next new supplier takes 7, not 2 nor 6.
    Pedido(33, 6);
    // Supplier 2 has just been deleted, so the master alone, whose highest code is 1, would give
    // 2. Order 33 names supplier 6, so the next code is 6 plus 1.
    form->AgregarClick();
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "Codigo"), QStringLiteral("7"));
    form->pbCancelar->click();
}

TEST_F(TfCCOMPROVTest, FiguresCountOpenDocumentsAtTheirRates)
{
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    // Opening this page is enough to compute the figures. Without any documents they all show
    // zero.
    form->PageControl1->setCurrentWidget(form->TabIndicadores);
    for (QLineEdit* e : {form->EditOfertasPendientesAceptar, form->EditPedidosPendientesRecibir,
                         form->EditRecepcionesPendientesFacturar, form->EditFacturasRealizadas})
        EXPECT_EQ(e->text(), QStringLiteral("0 "));
    // isVisibleTo asks whether the button would be seen if the form were shown, so the answer
    // doesn't depend on the form being on screen.
    EXPECT_TRUE(form->pbVer_DesgloseOfertasPendientesAceptar->isVisibleTo(form));

    // The offer has a rate of 2 and two lines, but only the one of 100 is still open, as the one
    // of 500 has been accepted. The figures are therefore 1 offer and 100 times 2, that is 200.
    Sql(QStringLiteral("INSERT INTO OFERTAP (NumeroOferta, CodigoProveedor, Cambio) VALUES (1, 7, 2)"));
    Sql(QStringLiteral("INSERT INTO LOFERTAP (NumeroOferta, Linea, Importe, Estado) VALUES (1, 1, 100, 'Ofertada')"));
    Sql(QStringLiteral("INSERT INTO LOFERTAP (NumeroOferta, Linea, Importe, Estado) VALUES (1, 2, 500, 'Aceptada')"));
    // The rows were added after the page was opened, so the figures have to be computed again by
    // hand.
    form->CalcularIndicadores();
    EXPECT_EQ(form->EditOfertasPendientesAceptar->text(), QStringLiteral("1 "));
    EXPECT_TRUE(form->EditTotalOfertasPendientesAceptar->text().startsWith(QStringLiteral("200")))
        << form->EditTotalOfertasPendientesAceptar->text().toStdString();
    // With the inverted rate the amount is divided instead of multiplied: 100 by 2 gives 50.
    Sql(QStringLiteral("UPDATE PARAGENE SET TipoCambioInvertido = 'SI'"));
    form->CalcularIndicadores();
    EXPECT_TRUE(form->EditTotalOfertasPendientesAceptar->text().startsWith(QStringLiteral("50")))
        << form->EditTotalOfertasPendientesAceptar->text().toStdString();
}

TEST_F(TfCCOMPROVTest, EvaluationShowsTheCategoryInItsColour)
{
    // Creates the global quality module, which exists here before the evaluation page is opened.
    // This test deletes it itself at the end.
    TMDCalidad::CrearMDCalidad(inic.get());
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    form->PageControl1->setCurrentWidget(form->TabEvaluacion);
    // Nothing has been recorded to evaluate this supplier, so its category is the question mark
    // and not a letter.
    EXPECT_TRUE(form->EditDatosEvaluacion->text().contains(QStringLiteral("Categoría ?")))
        << form->EditDatosEvaluacion->text().toStdString();
    // The colour is carried by the text role of the label's palette and must be the one that
    // ColorCategoria gives for the same category.
    EXPECT_EQ(form->EditDatosEvaluacion->palette().color(QPalette::WindowText), TfCCOMPROV::ColorCategoria("?"));
    // C and D share one colour, while B and the question mark must each be told apart from it.
    EXPECT_EQ(TfCCOMPROV::ColorCategoria(QStringLiteral("C")), TfCCOMPROV::ColorCategoria(QStringLiteral("D")));
    EXPECT_NE(TfCCOMPROV::ColorCategoria(QStringLiteral("B")), TfCCOMPROV::ColorCategoria(QStringLiteral("C")));
    EXPECT_NE(TfCCOMPROV::ColorCategoria(QStringLiteral("?")), TfCCOMPROV::ColorCategoria(QStringLiteral("C")));
    delete MDCalidad;
}

TEST_F(TfCCOMPROVTest, OnlyHomologableArticlesAreHomologated)
{
    ProveedorCompras(7);
    Articulo(QStringLiteral("A"));
    Articulo(QStringLiteral("B"));
    Sql(QStringLiteral("UPDATE ARTICULO SET Homologable = 'SI', Descripcion = 'Brida' WHERE Codigo = 'B'"));
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    form->PageControl1->setCurrentWidget(form->TabEvaluacion);
    form->HomoArti->Append();
    EXPECT_EQ(form->HomoArti->FieldByName(QStringLiteral("Linea"))->AsInteger(), 1);
    // The code is set in the dataset and not typed in the grid, so it is the check made on Post
    // that is tried here, not the one made on leaving the column.
    form->HomoArti->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(QStringLiteral("A"));
    Limpiar();
    // The user has already been told by the message, and the exception only stops the Post. The
    // row stays in insert, so the code can be corrected below and posted again.
    EXPECT_THROW(form->HomoArti->Post(), fw::dataset::EAbort);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡Artículo No Homologable!")});
    form->HomoArti->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(QStringLiteral("B"));
    form->HomoArti->Post();
    EXPECT_EQ(
        Consulta(QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion FROM HOMOARTI WHERE CodigoProveedor = 7")),
        QStringLiteral("1|B|Brida"));
    // The next line follows the last one.
    form->HomoArti->Append();
    EXPECT_EQ(form->HomoArti->FieldByName(QStringLiteral("Linea"))->AsInteger(), 2);
    form->HomoArti->Cancel();
}

TEST_F(TfCCOMPROVTest, OrderQueryOpensAppliedOnTheSupplier)
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCPED"), [] { return new TConsultaPedidosPrueba(); });
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    form->cbAccesoConsultas->setCurrentText(QStringLiteral("Consulta de Pedidos"));
    // The dates expected below are fixed and rest on the program's date being 30/06/2026; twelve
    // months back is 30/06/2025.
    form->pbIrAConsultaClick();
    TConsultaPedidosPrueba* consulta = nullptr;
    // The query is opened as a window of the MDI area and nothing returns it, so it is looked for
    // there by its type.
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* c = qobject_cast<TConsultaPedidosPrueba*>(sub->widget()))
            consulta = c;
    ASSERT_TRUE(consulta);
    // Filled with the supplier and the last twelve months, then applied.
    EXPECT_EQ(consulta->Aplicada, (QStringList{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("30/06/2025"),
                                               QStringLiteral("30/06/2026")}));
}

// The receipt query opens on the supplier; the invoice query, not yet in
// the program, says so; the control centre starts the dashboard on the
// supplier and its ledger account.
TEST_F(TfCCOMPROVTest, OtherQueriesAndTheControlCentre)
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCREC"), [] { return new TfCCOMCREC(); });
    // The invoice query is registered like the receipt query and is expected below to open on the
    // supplier without any message.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMCFAC"), [] { return new TfCCOMCFAC(); });
    ProveedorCompras(7);
    // The dashboard receives the ledger account along with the supplier, so the supplier needs one
    // here.
    Sql(QStringLiteral("UPDATE PROVEEDR SET CuentaContable = '40000007' WHERE Codigo = 7"));
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    Limpiar();
    form->cbAccesoConsultas->setCurrentText(QStringLiteral("Consulta de Entradas"));
    form->pbIrAConsultaClick();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    TfCCOMCREC* entradas = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* c = qobject_cast<TfCCOMCREC*>(sub->widget()))
            entradas = c;
    ASSERT_TRUE(entradas);
    // Filled with the supplier and the last twelve months.
    EXPECT_EQ((QStringList{entradas->DesdeProveedor->text(), entradas->HastaProveedor->text(),
                           entradas->DesdeFecha->text(), entradas->HastaFecha->text()}),
              (QStringList{QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("30/06/2025"),
                           QStringLiteral("30/06/2026")}));
    Limpiar();
    form->cbAccesoConsultas->setCurrentText(QStringLiteral("Consulta de Facturas"));
    form->pbIrAConsultaClick();
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    TfCCOMCFAC* facturas = nullptr;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (auto* c = qobject_cast<TfCCOMCFAC*>(sub->widget()))
            facturas = c;
    ASSERT_TRUE(facturas);
    // Only the supplier range is compared for the invoices, not the dates.
    EXPECT_EQ((QStringList{facturas->EditDesdeProveedor->text(), facturas->EditHastaProveedor->text()}),
              (QStringList{QStringLiteral("7"), QStringLiteral("7")}));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The parameters for the dashboard are passed in a file. With the temporary folder moved
    // inside dir, what the program writes there goes away with it.
    ConfiguracionPrograma().SetDirectorioTemporalBase(dir.filePath(QStringLiteral("tmp")));
    const QString salida = dir.filePath(QStringLiteral("argumentos.txt"));
    const QString guion = dir.filePath(QStringLiteral("cuadro.sh"));
    {
        QFile f(guion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script stands in for the dashboard and writes each argument on its own line. It
        // writes to a .part file and renames it when finished, because the loop below only looks
        // whether the final name exists and could otherwise read half a file.
        f.write(
            ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + salida + ".part'\nmv '" + salida + ".part' '" + salida + "'\n")
                .toUtf8());
        f.close();
        // Without the execute permission the script could not be started as a program.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    TModuloDatos::SetProgramaDashboardKV(guion);
    form->cbAccesoConsultas->setCurrentText(QStringLiteral("Centro de Control"));
    form->pbIrAConsultaClick();
    // The script runs as a separate process, so its result has to be waited for: at most 200 turns
    // of 50 ms, 10 seconds, with the events still running. If it never comes, opening the file
    // below fails with its own message.
    for (int i = 0; i < 200 && !QFile::exists(salida); ++i)
        QTest::qWait(50);
    // The program's path is a shared setting and is cleared as soon as the script has run, before
    // the assertions that may end the test.
    TModuloDatos::SetProgramaDashboardKV(QString());
    QFile f(salida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the dashboard was not started";
    // The script ends its last line with a line break, which would leave an empty text at the end
    // of the list.
    const QStringList argumentos = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Fatal, because the next lines take the arguments by position.
    ASSERT_GE(argumentos.size(), 3);
    EXPECT_TRUE(argumentos.at(0).endsWith(QStringLiteral("KVDashboard/KV_Proveedor.mnu")))
        << argumentos.at(0).toStdString();
    EXPECT_EQ(argumentos.at(1), QStringLiteral("R=1024x768"));
    ASSERT_TRUE(argumentos.at(2).startsWith(QStringLiteral("C=")));
    // mid(2) drops the "C=" and leaves the path of the parameter file.
    QFile parametros(argumentos.at(2).mid(2));
    ASSERT_TRUE(parametros.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(parametros.readAll());
    // One variable per line, separated by CR and LF, with the account right after the supplier.
    EXPECT_TRUE(texto.contains(QStringLiteral("Var?CodigoProveedor=7\r\nVar?CodigoCuenta=40000007")))
        << texto.toStdString();
    // The temporary folder set above lies inside dir, which is removed when the test ends, so the
    // settings must not go on pointing to it.
    ConfiguracionPrograma().Restablecer();
}

TEST_F(TfCCOMPROVTest, CountryTaxIdAndLookups)
{
    Sql(QStringLiteral("INSERT INTO PAIS (Codigo, Nombre) VALUES ('ES', 'España')"));
    ProveedorCompras(7);
    ProveedorCompras(8);
    // Gives supplier 8 the tax id that supplier 7 will repeat below.
    Sql(QStringLiteral("UPDATE PROVEEDR SET CIF = 'B12345678' WHERE Codigo = 8"));
    auto* busqueda = new TBusquedaProveedores();
    PuertaPantallasPrueba().Busqueda.reset(busqueda);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));

    // A country that does not exist refuses the save; one that exists
    // names the country.
    form->Table1->Edit();
    Poner(form, "CodigoPais", QStringLiteral("XX"));
    Limpiar();
    form->pbConforme->click();
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡ No existe el Código de País !")});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    Poner(form, "CodigoPais", QStringLiteral("ES"));
    // Emptied so that "España" can only come from the check made on leaving the country code.
    Poner(form, "Pais", QString());
    form->EditCodigoPaisExit();
    EXPECT_EQ(Campo(form, "Pais"), QStringLiteral("España"));

    // Another supplier's tax id is asked about, never refused.
    Poner(form, "CIF", QStringLiteral("B12345678"));
    Limpiar();
    // The "SI" goes on with the repeated tax id. It is queued before the exit handler runs,
    // because the question is asked inside it.
    Responder({QStringLiteral("SI")});
    form->EditCIFExit();
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().endsWith(
        QStringLiteral("¡ Ya existe un Proveedor con este CIF !. ¿ Quieres continuar de todas maneras ?")));
    form->pbConforme->click();
    // The tax id is stored although supplier 8 has the same one, and the country's name is saved
    // with its code.
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPais, Pais, CIF FROM PROVEEDR WHERE Codigo = 7")),
              QStringLiteral("ES|España|B12345678"));

    // The bank branch from its search; a cancelled search changes nothing.
    busqueda->Respuestas = {{QStringLiteral("2100"), QStringLiteral("0418")}};
    // One search answers with two values and fills two fields, bank and branch, although it starts
    // from the box of the branch.
    form->BuscarDatosDBEdit(form->EditCodigoSucursal);
    EXPECT_EQ(busqueda->Tablas, QStringList{QStringLiteral("ENTIDAD")});
    EXPECT_EQ(Campo(form, "CodigoEntidad"), QStringLiteral("2100"));
    EXPECT_EQ(Campo(form, "CodigoSucursal"), QStringLiteral("0418"));
    // The only answer has been used by the search before, so this one ends as cancelled and the
    // country must stay as it was.
    form->BuscarDatosDBEdit(form->EditCodigoPais);
    EXPECT_EQ(Campo(form, "CodigoPais"), QStringLiteral("ES"));
    form->pbCancelar->click();

    // The document settings in their editor, with their defaults.
    QStringList nombres;
    // Takes the user's place in the editor of settings. Each row is noted as "name=value" before
    // it is changed, so the list holds the defaults offered; then one value is changed, and
    // returning true accepts the dialog.
    PuertaPantallasPrueba().OnPresentarRegistroINI = [&](TDialogoRegistroINI& D) {
        for (TFilaRegistroINI& fila : D.Filas) {
            nombres << fila.Nombre + u'=' + fila.Valor;
            if (fila.Nombre == QLatin1String("PedidosValorados"))
                fila.Valor = QStringLiteral("NO");
        }
        return true;
    };
    // The test opens no edit after the cancel above, so accepting the editor must itself put the
    // supplier in edit for the new text to reach the field.
    form->BuscarDatosDBEdit(form->EditInstrucciones);
    // The number of settings the editor offers; a setting added to or taken from it changes this
    // count.
    EXPECT_EQ(nombres.size(), 19);
    EXPECT_TRUE(nombres.contains(QStringLiteral("ImpresoOfertaProveedor=Por Defecto")));
    // The accepted settings go back as text into the Instrucciones field. The database only has
    // them after the save below.
    EXPECT_TRUE(Campo(form, "Instrucciones").contains(QStringLiteral("PedidosValorados=NO")));
    form->pbConforme->click();
    EXPECT_TRUE(Consulta(QStringLiteral("SELECT Instrucciones FROM PROVEEDR WHERE Codigo = 7"))
                    .contains(QStringLiteral("PedidosValorados=NO")));
    // The callback holds the local list by reference, so it is removed before that list goes out
    // of scope.
    PuertaPantallasPrueba().OnPresentarRegistroINI = nullptr;
}

} // namespace tfCCOMPROVTest

#include "TfCCOMPROV_test.moc"
