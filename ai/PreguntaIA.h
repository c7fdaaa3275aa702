#pragma once
// What the assistant does with one question, by where its window was opened
// from: the routing, the data sets a conversation extracts (cited later as
// @1, @2…), and the question's run: one call for the grid, report and data
// set questions; for the general and SQL origins a call that writes the
// statement, then (general origin) its rows read from the company and a
// second call that presents them.
//
// The run is written for a worker thread: what it needs of the GUI thread
// (reading the rows on the GUI thread's connection, the status texts) it
// asks through the callbacks its caller gives, which the window makes
// blocking and queued calls.
#include <QList>
#include <QString>

#include <functional>

class TModuloDatos;

namespace fw::ai {

class TOpenAIClient;

struct TStoredDataSet {
    QString Id;          // "@" and its number
    QString Description; // the question that extracted the rows, trimmed
    QString DataSetText; // field names, then the rows; "|" between fields, CR LF between rows
};

// The data sets of one conversation, numbered from 1.
class TConjuntosDatosIA {
public:
    QString StoreDataSet(const QString& Pregunta, const QString& Filas);
    // The data sets the prompt cites ("@n"), each once, in text order:
    // id, " | ", description, CR LF, rows; CR LF CR LF between two. A
    // citation without a data set is left out.
    QString CollectDataSets(const QString& Prompt) const;
    void Reiniciar();
    const QList<TStoredDataSet>& DataSets() const { return FStoredDataSets; }

private:
    int FNextDataSetId = 0;
    QList<TStoredDataSet> FStoredDataSets;
};

// A question made ready to send: its routing text (the window's origin, or
// "Origen:DataSets" when it cites a data set), the prompt (with the cited
// data sets for a data-set question), whether it gets a row of the cost
// page (not in the SQL origins) and the first status text.
struct TPreguntaPreparada {
    QString Enrutado;
    QString Prompt;
    bool FilaCostes = true;
    QString Estado;
};
TPreguntaPreparada PrepararPregunta(const QString& Params, const QString& Prompt, const TConjuntosDatosIA& Conjuntos);

// What the run hands to the window's completion.
struct TResultadoPreguntaIA {
    QString Answer;
    QString ResponseId;
    qint64 InputTokens = 0;
    qint64 OutputTokens = 0;
    QString ErrorMessage;
    QString SqlMarker;
    QString DataSetInfo;
};

// The rows of the model's statement, and the data set they were stored as
// (empty when not stored).
struct TExtraccionIA {
    QString Filas;
    QString IdConjunto;
};
using TExtraerDatosIA = std::function<TExtraccionIA(const QString& Sentencia)>;
using TEstadoIA = std::function<void(const QString& Texto)>;

TResultadoPreguntaIA ExecuteRequest(TOpenAIClient& Cliente, const QString& Prompt, const QString& Pregunta,
                                    const QString& PreviousResponseId, const QString& Enrutado,
                                    const TExtraerDatosIA& Extraer, const TEstadoIA& Estado);

// The rows of a statement the model wrote, read from the company database:
// one reading statement only, run on a connection that cannot write, at
// most kMaxFilasIA rows. The rows text (first line the field names), empty
// without rows, or a text beginning with "Error" that says why nothing ran.
constexpr int kMaxFilasIA = 10000;
QString ExtraerDatosSQL(TModuloDatos& Modulo, const QString& Sentencia);
// ExtraerDatosSQL, and the rows stored as a data set when there are some.
TExtraccionIA ExtraerYGuardarDatos(TModuloDatos& Modulo, TConjuntosDatosIA& Conjuntos, const QString& Pregunta,
                                   const QString& Sentencia);

} // namespace fw::ai
