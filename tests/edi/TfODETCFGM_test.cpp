// The EDI message configuration master as the user works it: a new
// configuration's defaults and key check, the instruction check of an
// incoming configuration on saving, the exchange of the instructions with
// Windows-1252 text files, and a user without "Modificar Impresos" who only
// looks.
#include "edi/module/TfODETCFGM.h"
#include "platform/dataset/Field.h"
#include "platform/format/Windows1252.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "tests/edi/FormulariosEDIFixture.h"

#include <QPushButton>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;

// Works the master through its keys, buttons and table, and checks the result in three places: the
// state of Table1, the messages shown and the rows stored in CFGEDI.
class TfODETCFGMTest : public FormulariosEDITest {
protected:
    TfODETCFGM* AbrirMaestro() { return Abrir<TfODETCFGM>("TfODETCFGM", "fODETCFGM"); }
    // Reads the current record of the form's table, so it also sees values that have been entered
    // but not yet saved.
    static QString Campo(TfODETCFGM* Form, const char* Nombre)
    {
        return Form->Table1->FieldByName(QLatin1String(Nombre))->AsString();
    }
};

// One entry is carried through its whole life: the defaults, a key already taken, a refused save,
// a corrected save, and then a second entry of an outgoing type. The order matters, since each
// step works on the state the one before left behind.
TEST_F(TfODETCFGMTest, ANewConfigurationIsCheckedForItsKeyAndItsInstructionsBeforeItIsSaved)
{
    Configuracion(QStringLiteral("DELFOR1"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1"));
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Maestro de Configuración de Mensajes EDI");
    EXPECT_TRUE(form->EsHijoMDI());
    // The format list offers NexMart after the five fixed formats.
    QStringList formatos;
    for (int i = 0; i < form->EditFormatoMensaje->count(); ++i)
        formatos << form->EditFormatoMensaje->itemText(i);
    EXPECT_EQ(formatos.join(u','), "ODETTE,EDIFACT,VDA,XML,X12,NexMart");
    EXPECT_FALSE(form->EditTipoMensaje->isEditable());

    // F5 opens the new record; the two defaults checked next are what the later saves rely on.
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form, "TipoMensaje"), "DESADV");
    EXPECT_EQ(Campo(form, "FormatoMensaje"), "EDIFACT");
    // A code that exists is warned of on leaving the key.
    Teclear(form->EditCodigo, QStringLiteral("delfor1"));
    Tecla(form, Qt::Key_Tab);
    EXPECT_EQ(Mostrados(), QStringList{"A:¡ Ya existe el registro !"}) << Lista(Mostrados());
    Limpiar();
    // Selecting everything first makes the typed text replace the rejected code instead of being
    // added to it.
    form->EditCodigo->selectAll();
    Teclear(form->EditCodigo, QStringLiteral("DELINS2"));
    // The default DESADV is an outgoing type, whose instructions are not checked; DELINS makes
    // this an incoming configuration.
    form->Table1->FieldByName(QStringLiteral("TipoMensaje"))->SetAsString(QStringLiteral("DELINS"));
    // An incoming configuration whose line lacks its numbers is refused
    // with the line; the entry stays to be put right.
    form->Table1->FieldByName(QStringLiteral("Instrucciones"))
        ->SetAsString(QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM\r\nFechaMensaje=DTM+137.2.2"));
    form->pbConforme->click();
    // Lets work queued by the click finish before the results are looked at.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Todos().contains("La línea de instrucciones «NumeroMensaje=BGM» de la configuración DELINS2 no es "
                                 "válida."))
        << Todos().toStdString();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // The state of the form alone would not prove the refusal; the count shows that nothing
    // reached the database.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CFGEDI WHERE Codigo = 'DELINS2'").toInt(), 0);

    Limpiar();
    form->Table1->FieldByName(QStringLiteral("Instrucciones"))
        ->SetAsString(QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1"));
    form->pbConforme->click();
    QCoreApplication::processEvents();
    // The format was not touched during the entry, so EDIFACT is the default carried through to
    // the stored row.
    EXPECT_EQ(Filas("SELECT TipoMensaje, FormatoMensaje FROM CFGEDI WHERE Codigo = ?", {"DELINS2"}), "DELINS|EDIFACT");
    // Entry goes on with a new configuration.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);

    // An outgoing template has its own syntax: it is saved as written.
    Teclear(form->EditCodigo, QStringLiteral("DESADV1"));
    // The type is again the default DESADV. UNH=x has no numbers and would be refused in an
    // incoming configuration.
    form->Table1->FieldByName(QStringLiteral("Instrucciones"))->SetAsString(QStringLiteral("[CABECERA]\r\nUNH=x"));
    form->pbConforme->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(Filas("SELECT TipoMensaje FROM CFGEDI WHERE Codigo = ?", {"DESADV1"}), "DESADV");
    Tecla(form, Qt::Key_Escape);
}

// Takes the text of one configuration out to a file and into another. Accented letters and the
// closing line break are included because an encoding or line-end slip would show there first.
TEST_F(TfODETCFGMTest, InstructionsTravelAsWindows1252TextAndComeBackTheSame)
{
    const QString texto = QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\nSuProveedor=NAD+SU.3.1\r\n"
                                         "; ÑANDÚ, año\r\n");
    Configuracion(QStringLiteral("ORIGEN"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"), texto);
    Configuracion(QStringLiteral("DESTINO"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"), QString());
    const QString archivo = Ruta(QStringLiteral("instrucciones.txt"));
    QString titulo;
    // Plays the save dialog: it fills in the path and answers true, as if the user had accepted.
    // The title is kept to tell which dialog was opened.
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString& T, const QString&, QString& A,
                                                          int&) {
        titulo = T;
        A = archivo;
        return true;
    };
    PuertaPantallasPrueba().OnDialogoAbrirArchivo = [&](QWidget*, const QString& T, const QString&, QString& A) {
        titulo = T;
        A = archivo;
        return true;
    };
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Table1->Locate(QStringLiteral("Codigo"), QStringLiteral("ORIGEN")));
    form->pbExportar->click();
    EXPECT_EQ(titulo, "Exportar a un Archivo de Texto");
    QByteArray esperado;
    // The encoder reports failure through its result, so a text that did not fit would stop the
    // test here and not be compared as bytes.
    ASSERT_TRUE(fw::CodificarWindows1252(texto, esperado));
    EXPECT_EQ(Leer(archivo), esperado);
    // In UTF-8 this letter would take the two bytes C3 91, so a lone D1 shows the encoding
    // actually written.
    EXPECT_TRUE(Leer(archivo).contains('\xD1')); // Ñ in one byte

    // Outside editing the import does nothing.
    ASSERT_TRUE(form->Table1->Locate(QStringLiteral("Codigo"), QStringLiteral("DESTINO")));
    // Cleared so that a title still empty after the click proves the open dialog never appeared.
    titulo.clear();
    form->pbImportar->click();
    EXPECT_TRUE(titulo.isEmpty());
    EXPECT_TRUE(Campo(form, "Instrucciones").isEmpty());
    // The same click now takes effect, the only difference being that the record is in editing.
    form->Table1->Edit();
    form->pbImportar->click();
    EXPECT_EQ(titulo, "Importar desde un Archivo de Texto");
    EXPECT_EQ(Campo(form, "Instrucciones"), texto);
    form->pbConforme->click();
    QCoreApplication::processEvents();
    // Read from the database and not from the form, so it covers the save as well as the import.
    EXPECT_EQ(Filas("SELECT Instrucciones FROM CFGEDI WHERE Codigo = ?", {"DESTINO"}), texto);
}

// The right is denied to the user JEFE before the master is opened. The form still opens and shows
// its data, but its table is read-only and no new record can be begun.
TEST_F(TfODETCFGMTest, WithoutTheRightToChangeTemplatesTheConfigurationsAreOnlyShown)
{
    Configuracion(QStringLiteral("DELFOR1"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                  QStringLiteral("[CABECERA]"));
    ProcesosNoAutorizados(QStringLiteral("JEFE"), QStringLiteral("Modificar Impresos"));
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    // The key that opened a new record in the first test must do nothing here.
    Tecla(form, Qt::Key_F5);
    EXPECT_NE(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(form->Table1->ReadOnly());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CFGEDI").toInt(), 1);
    // Export still works.
    const QString archivo = Ruta(QStringLiteral("solo_lectura.txt"));
    PuertaPantallasPrueba().OnDialogoGuardarArchivo = [&](QWidget*, const QString&, const QString&, QString& A,
                                                          int&) {
        A = archivo;
        return true;
    };
    // No record has to be located first: the table holds a single configuration, and the export
    // reads it without changing anything.
    form->pbExportar->click();
    EXPECT_EQ(Leer(archivo), "[CABECERA]");
}

} // namespace
